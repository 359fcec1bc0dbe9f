// Names shared by the customizer and the input method server for the aux
// window link. Both sides must agree on every one of them.
#pragma once

// The aux class name. Every atom of the link begins with it.
#define AUX_CLASS_NAME "com.zeroridide.tezu12.CustomizerAux"

// The customizer's aux index, sent in every client message.
enum { AUX_INDEX = 9 };

// Selection suffixes: the server owns <class>_sowin, the customizer <class>_extwin.
#define AUX_SOWIN_SUFFIX "_sowin"
#define AUX_EXTWIN_SUFFIX "_extwin"

// Message atoms: <class>_sx_<n> carry server -> customizer, <class>_xs_<n>
// customizer -> server. Number 0 is the client message type, 1 to 63 name
// message properties.
#define AUX_SX_SUFFIX "_sx"
#define AUX_XS_SUFFIX "_xs"
enum { AUX_ATOM_COUNT = 64 };
