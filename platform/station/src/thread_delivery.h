// What the endpoint's receiver loop (fabric.cpp) asks of thread delivery.
#pragma once

namespace helm::station {

// After each batch of datagrams: the rings from other processes are taken
// in (so any datagram that was queued when a knock could not be sent takes
// the knock's place), and answers that found their sender full are tried
// again.
void after_receive_batch();

}  // namespace helm::station
