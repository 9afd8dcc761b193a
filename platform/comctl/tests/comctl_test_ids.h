/*
 * Holds one numeric resource identifier, IDS_TIP_TEXT, shared by the comctl tests.
 */
#pragma once

#define IDS_TIP_TEXT 10030
