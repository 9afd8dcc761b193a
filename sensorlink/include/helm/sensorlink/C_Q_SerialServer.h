// The link server for serial links only, and the owner of the sensor's
// factory command set: it connects to a sensor on a serial port of the I/O
// server, offers no socket, and its worker sends the factory set's queue
// (P_MakeUsineFrame) and hands it every sentence (F_DecodeUsineCnf). The
// factory set is re-initialised at the link's start and end.
#pragma once

#include "helm/sensorlink/C_Q_CnfUsineCtrlCmd.h"
#include "helm/sensorlink/C_Q_Server.h"

class C_Q_SerialServer : public C_Q_Server {
public:
    C_Q_SerialServer() { attach_factory_set(&m_usineCtrlCmd); }
    // The worker uses the factory set: it ends before the set goes.
    ~C_Q_SerialServer() { stop_link_threads(); }

    // A serial link on `port` (1 to 32) with the baud rate, parity and stop
    // bits of `param`; as C_Q_Server::F_ConnectToSystem with type 1.
    int F_ConnectToSystem(unsigned short port, sCNX_PARAM* param)
    {
        return C_Q_Server::F_ConnectToSystem(CNX_TYPE_SERIAL, port, param);
    }
    // No socket: always -1, with an empty list.
    int F_CheckAndListValidSocketPort() { return -1; }

    C_Q_CnfUsineCtrlCmd* F_GetUsineCtrlCmd() { return &m_usineCtrlCmd; }

private:
    C_Q_CnfUsineCtrlCmd m_usineCtrlCmd;
};
