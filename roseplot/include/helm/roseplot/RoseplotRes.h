// Resource ids of Roseplot (Roseplot.rc): the rose's pictures.
#pragma once

#define IDB_ROSE_CARD 800
#define IDB_ROSE_RING 801
#define IDB_ROSE_TURN 803
