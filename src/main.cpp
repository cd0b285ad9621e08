/*
 * Hands the command line to fernleaf::launch and returns its exit status.
 */
#include "cli/launch.hpp"

int main(int argc, char** argv) { return fernleaf::launch(argc, argv); }
