// The ids of Portlink's texts that other modules load by name through
// P_GetStringFromDLLTable: the settings file's section and key labels (part
// of the file's format, the same in every language), the server's name and
// the texts of the socket modes.
#pragma once

#define IDS_SERIAL_SECTION 1500  // "Parametres Port serie"
#define IDS_ON_OFF 1501          // "On : 1, Off : "
#define IDS_BAUD 1502
#define IDS_PARITY 1503
#define IDS_DATA_BITS 1504
#define IDS_STOP_BITS 1505
#define IDS_TRIGGER 1506
#define IDS_PROTOCOL 1507
#define IDS_OPTIONS 1508
#define IDS_TIMEOUT 1509
#define IDS_SOCKET_SECTION 1510  // "Parametres Ethernet"
#define IDS_SOCKET_TYPE 1511
#define IDS_SOCKET_PORT 1512
#define IDS_SOCKET_ADDRESS 1513
#define IDS_SOCKET_MODE 1514

#define IDS_SERVER_NAME 5001         // "Portserver"
#define IDS_SERVER_NOT_STARTED 5005  // "Unable to  load the server  %s."

// "TCP Server", "TCP Client", "UDP Peer to Peer", "UDP Broadcast": the
// socket modes 0 to 3 (SOCK_MODE_*), also the socket dialog's radio buttons.
#define IDS_SOCKET_MODE_FIRST 7012
