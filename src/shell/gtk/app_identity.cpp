#include "shell/gtk/app_identity.h"

#include <gtk/gtk.h>

#include "host_options.h"

namespace kivo::shell {

void setAppIdentity() {
  g_set_prgname(HostConfiguration::kIdentifier);
  g_set_application_name(HostConfiguration::kWindowTitle);
  gdk_set_program_class(HostConfiguration::kIdentifier);
  // The shell gives its windows the embedded bitmap; should that not load, an installed program
  // still shows its theme icon.
  gtk_window_set_default_icon_name(HostConfiguration::kIdentifier);
}

}  // namespace kivo::shell
