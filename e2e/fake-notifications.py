#!/usr/bin/python3
"""A stand-in for the desktop's notification service on a private session bus, for the
end-to-end tests: it records every notice as a JSON line in the file given as argument, and
its Click(id) method reports a click on that notice, as a desktop does."""
import json
import sys

import gi

gi.require_version('Gio', '2.0')
from gi.repository import Gio, GLib  # noqa: E402

XML = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/>
      <arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  </interface>
  <interface name="org.kivoapi.Test">
    <method name="Click"><arg type="u" direction="in"/></method>
  </interface>
</node>
"""
PATH = '/org/freedesktop/Notifications'
log_path = sys.argv[1]
next_id = 0


def on_call(connection, sender, path, interface, method, params, invocation):
    global next_id
    if method == 'GetCapabilities':
        invocation.return_value(GLib.Variant('(as)', (['actions', 'body'],)))
    elif method == 'GetServerInformation':
        invocation.return_value(GLib.Variant('(ssss)', ('fake', 'kivoapi', '1', '1.2')))
    elif method == 'Notify':
        app, _replaces, icon, summary, body, actions, hints, _timeout = params.unpack()
        next_id += 1
        with open(log_path, 'a', encoding='utf-8') as log:
            log.write(json.dumps({'id': next_id, 'app': app, 'icon': icon, 'summary': summary,
                                  'body': body, 'actions': actions,
                                  'desktopEntry': hints.get('desktop-entry')}) + '\n')
        invocation.return_value(GLib.Variant('(u)', (next_id,)))
    elif method == 'CloseNotification':
        invocation.return_value(None)
    elif method == 'Click':
        (notice,) = params.unpack()
        connection.emit_signal(None, PATH, 'org.freedesktop.Notifications', 'ActionInvoked',
                               GLib.Variant('(us)', (notice, 'default')))
        invocation.return_value(None)


def on_bus(connection, _name):
    for info in Gio.DBusNodeInfo.new_for_xml(XML).interfaces:
        connection.register_object(PATH, info, on_call, None, None)


def on_name(_connection, _name):
    print('ready', flush=True)


Gio.bus_own_name(Gio.BusType.SESSION, 'org.freedesktop.Notifications',
                 Gio.BusNameOwnerFlags.NONE, on_bus, on_name, lambda *_: sys.exit(1))
GLib.MainLoop().run()
