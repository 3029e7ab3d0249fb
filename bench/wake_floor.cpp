// Sleeps and wakes N times a second for S seconds, doing nothing else, and
// prints the share of one core it took (its own running time, from the
// kernel's count): what waking alone costs on this machine, the floor under
// any program that wakes as often.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

int main(int argc, char** argv) {
  const int rate = argc > 1 ? std::atoi(argv[1]) : 60;
  const double seconds = argc > 2 ? std::atof(argv[2]) : 4.0;
  if (rate <= 0 || seconds <= 0) {
    std::fprintf(stderr, "usage: ostrel_wake_floor WAKES_A_SECOND SECONDS\n");
    return 2;
  }
  using Clock = std::chrono::steady_clock;
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
  const auto start = Clock::now();
  const int wakes = static_cast<int>(rate * seconds);
  auto next = start;
  for (int i = 0; i < wakes; ++i) {
    next += period;
    std::this_thread::sleep_until(next);
  }
  const double real = std::chrono::duration<double>(Clock::now() - start).count();
  unsigned long long ns = 0;
  if (FILE* f = std::fopen("/proc/self/schedstat", "r")) {
    if (std::fscanf(f, "%llu", &ns) != 1) ns = 0;
    std::fclose(f);
  }
  std::printf("%.3f\n", 100.0 * static_cast<double>(ns) / 1e9 / real);
  return 0;
}
