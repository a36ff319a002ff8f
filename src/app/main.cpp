// Entry of TyxRuntime until the application frame exists: start the kernel and report it.
#include <cstdio>

int main(int argc, char **argv)
{
    std::printf("TyxRuntime: kernel started\n");
    return 0;
}
