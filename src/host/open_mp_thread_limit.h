#pragma once

// Tesseract runs its networks through OpenMP with a team size written in its code, which only the
// runtime's thread limit caps. Several engines side by side then fight for the cores and one
// picture takes ten times longer. GCC's runtime reads that limit from OMP_THREAD_LIMIT once, when
// it is loaded with Tesseract, before main: the only way to set it from the program itself is to
// start the program again with the variable set.
class OpenMpThreadLimit
{
public:
    // First thing in main: when OMP_THREAD_LIMIT is unset, sets it to 1 and replaces the process
    // by a fresh start of the same executable with the same arguments (same process id). Returns
    // when the variable was already set, or when the restart is impossible (then the runtime keeps
    // its own limit, slower but correct). Does nothing on platforms whose Tesseract has no OpenMP.
    static void applyByRestarting(char **argv);
};
