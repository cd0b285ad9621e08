#include "host/run.hpp"

int main() { return fernleaf::run(); }
