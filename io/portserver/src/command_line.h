// What Portserver's command line may hold, for telling the operator: the
// words it knows ("/remote", "/logging", "/synchro", "/sleep", the
// toolkit's "/rtfd"), glued ("/remote/sleep") or apart, and a request for
// help ("--help", "-h", "/?"). The words' effects are ServerOptions'.
#pragma once

#include <string>

namespace helm::portserver {

// The help text: what the program does, its words, the environment.
const char* help_text();
bool asks_for_help(const std::string& commandLine);
// The first argument that is none of the known words; empty when all are.
std::string unknown_argument(const std::string& commandLine);

}  // namespace helm::portserver
