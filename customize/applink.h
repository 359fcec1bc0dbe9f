// Wiring between the aux link, the engine messages and the style list window.
#pragma once

#include "xlink.h"

// Start, draw and done messages of the aux link.
int app_xaux_start(xaux_class_t* link, aux_data_t* message);
int app_xaux_draw(xaux_class_t* link, aux_data_t* message);
int app_xaux_done();

// Sends one engine message through the aux link.
int app_send(int* ints, int ni, char** strings, int ns);

// Fills every hook: the aux link's handlers, the engine's sender, window
// and table hooks, the shipped-style question and the style list window's
// dialogs. Call before registration.
void app_connect();
