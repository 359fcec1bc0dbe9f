// Wiring between the aux link, the engine messages and the style list window.
#pragma once

#include "xlink.h"

// Start, draw and done messages of the aux link.
int app_xaux_start(xaux_class_t* link, aux_data_t* message);
int app_xaux_draw(xaux_class_t* link, aux_data_t* message);
int app_xaux_done();

// Sends one engine message through the aux link.
int app_send(int* ints, int ni, char** strings, int ns);

// Points the aux link's handlers and the engine's sender, busy cursor and
// list refresh at the above and at the window. Call before registration.
void app_connect();
