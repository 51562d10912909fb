// The names a desktop knows the program by: the window class (X11) or application id (Wayland)
// matches the desktop entry's StartupWMClass and file name, so the task switcher shows the
// installed entry's icon and name. Call after GTK opened the display (opening it sets a
// capitalised class) and before the first window.
#pragma once

namespace kivo::shell {

void setAppIdentity();

}  // namespace kivo::shell
