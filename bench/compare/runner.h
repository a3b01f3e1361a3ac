// The "run" mode of zelparse_compare: generates the scene, runs every library's children and
// prints the tables.
#ifndef ZELPARSE_COMPARE_RUNNER_H
#define ZELPARSE_COMPARE_RUNNER_H

namespace compare {

// argv holds the options after "run"; returns the exit status (1 when any child failed or
// any checksum differs).
int Run(int argc, char** argv);

}  // namespace compare

#endif  // ZELPARSE_COMPARE_RUNNER_H
