#include <iostream>
#include <string>
#include <vector>

#include "driver/driver.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  return morv::RunMorv(std::vector<std::string>(argv + 1, argv + argc), std::cout);
}
