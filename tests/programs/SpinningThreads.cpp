// A program of several threads, for the tests that stop other programs:
//   kolt9_spinning_threads CPU THREADS SECONDS
// Its main thread sleeps for that many seconds; each other thread spins on that one CPU at the
// idle priority, so that beside a busy thread of normal priority there it runs seldom, and a stop
// reaches it long after it has reached the sleeping main thread. Once every thread spins so, the
// main thread's name (/proc/PID/comm) is "spinning".
#include <pthread.h>
#include <sched.h>
#include <sys/prctl.h>
#include <unistd.h>
#include <atomic>
#include <cstdlib>

namespace
{
    std::atomic<int> idleThreads { 0 };

    void* spin (void*)
    {
        sched_param priority {};
        if (pthread_setschedparam (pthread_self(), SCHED_IDLE, &priority) != 0)
            std::_Exit (1);
        ++idleThreads;
        volatile bool spinning = true;
        while (spinning)
        {
        }
        return nullptr;
    }
}

int main (int argc, char** argv)
{
    if (argc != 4)
        return 2;
    const int cpu = std::atoi (argv[1]), threads = std::atoi (argv[2]), seconds = std::atoi (argv[3]);

    cpu_set_t cpus;
    CPU_ZERO (&cpus);
    CPU_SET ((size_t) cpu, &cpus);
    pthread_attr_t spinner;
    if (pthread_attr_init (&spinner) != 0 || pthread_attr_setaffinity_np (&spinner, sizeof (cpus), &cpus) != 0)
        return 1;
    for (int i = 0; i < threads; ++i)
    {
        pthread_t thread;
        if (pthread_create (&thread, &spinner, spin, nullptr) != 0)
            return 1;
    }

    while (idleThreads < threads)
        usleep (1000);
    prctl (PR_SET_NAME, "spinning");
    sleep ((unsigned) seconds);
    return 0;
}
