#include <cstdio>

int main() {
    std::puts("gemfall");
    return 0;
}
