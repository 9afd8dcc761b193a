// Helmcore's resource ids, shared by its resource script and its code: the
// names of the systems and models the command sets recognise.
#pragma once

#define IDS_NAME_SELVO 300
#define IDS_NAME_QUILLO3IO 301
#define IDS_NAME_QUILLO7IO 302
#define IDS_NAME_TARNO 303
#define IDS_NAME_SUBSEA_QUILLO 306
#define IDS_NAME_TALVOR3 307
#define IDS_NAME_TALVOR4 308
#define IDS_NAME_UNKNOWN 309
#define IDS_NAME_GRAVO 315
#define IDS_NAME_PELNO 316
