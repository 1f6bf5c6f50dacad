// The game's entry point; the program takes no arguments.
#include "app/app.h"

int main() { return app::runGame(); }
