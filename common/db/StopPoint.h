#pragma once

// The named steps of the work that writes a backup or swaps a store, where a program killed at
// that moment must leave no readable, half-written or missing store behind. When the environment
// variable VANTORY_STOP_AT names the step, the program writes "stopped at <step>" on its error
// output and stops itself there (SIGSTOP), so that whoever started it can kill it at exactly that
// step and look at what is left. Otherwise reaching a step does nothing.
namespace StopPoint {

void reached(const char *step);

} // namespace StopPoint
