// routefire: the program's entry point; everything else lives in routefire_program.

#include <iostream>

#include "app/command_line.hpp"

int main(int argc, char** argv) { return rf::app::runCommandLine(argc, argv, std::cin, std::cout, std::cerr); }
