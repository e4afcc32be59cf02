// The program that owns the precompiled headers of the tests and benchmarks; it does nothing.
int main()
{
    return 0;
}
