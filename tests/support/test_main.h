#pragma once

// What the main of every test executable of ours does first: GoogleTest takes its flags, and a
// write to a connection whose client has gone away fails instead of ending the process with
// SIGPIPE where the system has it (a server of a test may still be writing when its client has
// given up).
namespace kinovra {

void InitTests(int& argc, char** argv);

} // namespace kinovra
