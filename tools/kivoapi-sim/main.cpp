// kivoapi-sim: runs the service simulator until SIGINT or SIGTERM.
#include <signal.h>

#include <iostream>
#include <string>
#include <vector>

#include "sim_options.h"
#include "sim_server.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  auto parsed = kivoapi_sim::parse_options(args);
  if (!parsed.options) {
    std::cerr << "kivoapi-sim: " << parsed.error << "\nTry --help.\n";
    return 2;
  }
  if (parsed.options->show_help) {
    std::cout << kivoapi_sim::help_text();
    return 0;
  }

  // Block the stop signals before any thread starts so that every thread inherits the mask and
  // only sigwait below receives them.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  kivoapi_sim::SimServer server(*parsed.options,
                                kivoapi_sim::system_clock(parsed.options->clock_offset_ms));
  try {
    std::string base_url = server.start();
    std::cout << base_url << std::endl;  // the run script and test harness read this line
    std::cerr << "[kivoapi-sim] API at " << base_url << "/v1; --help lists endpoints and chat "
              << "scenarios\n";
  } catch (const std::exception& error) {
    std::cerr << "kivoapi-sim: " << error.what() << "\n";
    return 1;
  }

  int received = 0;
  sigwait(&stop_signals, &received);
  std::cerr << "[kivoapi-sim] stopping\n";
  server.stop();
  return 0;
}
