/*
 * Hands the command line to fernleaf::run and exits with its result.
 */
#include "host/run.hpp"

int main(int argc, char** argv) { return fernleaf::run(argc, argv); }
