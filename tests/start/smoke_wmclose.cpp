// Asks an X window to close the way a window manager's close button does: a
// WM_DELETE_WINDOW client message, sent only when the window takes part in it.
// usage: smoke_wmclose WINDOW-ID   (exit 0 sent, 1 not a participant, 2 no display or bad id)
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: smoke_wmclose WINDOW-ID\n");
    return 2;
  }
  char* end = nullptr;
  unsigned long id = std::strtoul(argv[1], &end, 0);
  if (!end || *end || id == 0) {
    std::fprintf(stderr, "not a window id: %s\n", argv[1]);
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    std::fprintf(stderr, "no X display\n");
    return 2;
  }
  Window w = (Window)id;
  Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
  Atom del = XInternAtom(d, "WM_DELETE_WINDOW", False);
  // A window manager kills a client that does not list the protocol; here that is a failure.
  Atom* list = nullptr;
  int n = 0;
  bool listed = false;
  if (XGetWMProtocols(d, w, &list, &n)) {
    for (int i = 0; i < n; ++i)
      listed = listed || list[i] == del;
    XFree(list);
  }
  if (!listed) {
    std::fprintf(stderr, "window 0x%lx does not take WM_DELETE_WINDOW\n", id);
    XCloseDisplay(d);
    return 1;
  }
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = protocols;
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = (long)del;
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &ev);
  XSync(d, False);
  XCloseDisplay(d);
  return 0;
}
