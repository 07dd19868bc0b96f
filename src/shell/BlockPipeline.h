#pragma once

#include "shell/BackupFormat.h"

#include <array>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace BackupFormat {

// Codes archive blocks on several threads and hands them back in the order
// they were given, so the archive comes out exactly as one thread would
// write it. The calling thread fills a block, submits it and takes results
// from the front; workers touch only the block they were handed, and only
// the calling thread reads or writes files. At most Capacity() blocks are
// in flight, so memory stays bounded whatever the size of the data.
//
// With no worker threads every block is coded on the calling thread as it
// is submitted: the one-core path costs nothing beyond the codec itself.
class BlockPipeline {
public:
    enum class Job { Encode, Decode, Copy };

    struct Block {
        std::array<char, kBlockSize> input{};
        int inputSize = 0;
        Job job = Job::Copy;
        // Encode: the length field (as BlockDeflater::Encode). Decode: bytes
        // produced, or -1 for a damaged block. Copy: inputSize.
        int result = 0;
        std::array<char, kBlockSize> output{};
        bool done = false;
        // The bytes that go out: coded output, or the input itself.
        const char* Data() const { return job == Job::Copy || (job == Job::Encode && result < 0) ? input.data() : output.data(); }
        int DataSize() const {
            if (job == Job::Copy) return inputSize;
            if (job == Job::Encode) return result < 0 ? inputSize : result;
            return result;
        }
    };

    // threads: worker count (0 codes on the caller); level as
    // BlockDeflater's, used by Encode jobs.
    BlockPipeline(int threads, int level);
    ~BlockPipeline();
    BlockPipeline(const BlockPipeline&) = delete;
    BlockPipeline& operator=(const BlockPipeline&) = delete;

    // The worker count that uses every core of this machine; 0 on a
    // machine of one core, where a worker would only add switches.
    static int MachineThreads();

    bool Ok() const { return m_ok; }
    int Capacity() const { return int(m_slots.size()); }
    bool Full() const { return int(m_order.size()) >= Capacity(); }
    bool Empty() const { return m_order.empty(); }

    // A free block to fill; only while !Full().
    Block& Next();
    // Queues the block last returned by Next() with its job.
    void Submit(Job job);
    // Gives the block last returned by Next() back unused.
    void Discard();
    // Waits for the oldest block and returns it; it stays valid until Pop().
    const Block& Front();
    void Pop();
    // Drops every block in flight (a stop or a fault).
    void Clear();

private:
    struct Codecs {
        explicit Codecs(int level) : deflater(level) {}
        BlockDeflater deflater;
        BlockInflater inflater;
    };
    static void Run(Block& block, Codecs& codecs);
    void Work();

    bool m_ok = true;
    int m_level;
    std::vector<std::unique_ptr<Block>> m_slots;
    std::vector<Block*> m_free;
    std::deque<Block*> m_order;   // submitted, oldest first (caller only)
    Block* m_filling = nullptr;
    std::unique_ptr<Codecs> m_inline;

    std::mutex m_mutex;
    std::condition_variable m_work;
    std::condition_variable m_finished;
    std::deque<Block*> m_queue;   // waiting for a worker (guarded)
    int m_running = 0;            // blocks a worker holds (guarded)
    bool m_stop = false;          // guarded
    std::vector<std::thread> m_threads;
};

}  // namespace BackupFormat
