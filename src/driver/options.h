// Command-line options of orvane2 and the usage text.
#pragma once

#include <string>

// Parses the command line into the settings named on it (others keep their values).
// An unknown option or a missing argument ends the process with status 1; -h/--help
// prints the usage text; --orvane1 together with --bp is rejected. Each call parses
// argv from the start, so it can be called repeatedly in one process.
void getoptions(int argc, char* argv[], std::string& fname, int& circular, bool& mkalt, bool& bps,
                bool& orvaneone, bool& orvanebps, unsigned& maxalt, float& wI, float& wT, float& wiT,
                float& wTDRL, bool& distance);

// Writes the usage text to standard output and ends the process with status 1.
[[noreturn]] void usage();
