#include <cstdio>

int main(int, char**) {
  std::puts("spotkick");
  return 0;
}
