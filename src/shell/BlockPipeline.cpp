/*
 * Runs blocks through a fixed set of slots that move from free to filling, to submitted, and back
 * to free on Pop. m_order keeps the order of submission and belongs to the calling thread;
 * m_queue, m_running and m_stop are shared with the workers under m_mutex. Workers may finish in
 * any order, but Front waits on the oldest block, so results come out in sequence. The caller goes
 * Next, Submit (or Discard), then Front and Pop, with one block being filled at a time.
 */
#include "BlockPipeline.h"

#include <algorithm>

namespace BackupFormat {

namespace {
// Blocks in flight per worker: enough that a worker never waits for the
// caller to refill, few enough that memory stays small.
constexpr int kBlocksPerWorker = 4;
}  // namespace

int BlockPipeline::MachineThreads() {
    const int cores = int(std::thread::hardware_concurrency());
    // hardware_concurrency may answer 0 when it cannot tell; that also means no workers.
    return cores > 1 ? cores : 0;
}

BlockPipeline::BlockPipeline(int threads, int level) : m_level(level) {
    threads = std::max(0, threads);
    // Eight threads get 32 slots; with none the caller still gets 4.
    const int count = std::max(1, threads) * kBlocksPerWorker;
    m_slots.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        m_slots.push_back(std::make_unique<Block>());
        m_free.push_back(m_slots.back().get());
    }
    if (threads == 0) {
        m_inline = std::make_unique<Codecs>(level);
        m_ok = m_inline->deflater.Ok() && m_inline->inflater.Ok();
        return;
    }
    // A codec that cannot start shows at once, before any thread runs.
    m_ok = Codecs(level).deflater.Ok();
    for (int i = 0; i < threads && m_ok; ++i) m_threads.emplace_back([this] { Work(); });
}

BlockPipeline::~BlockPipeline() {
    {
        std::lock_guard lock(m_mutex);
        // Set under the lock, so a worker about to sleep cannot miss the stop.
        m_stop = true;
        m_queue.clear();
    }
    m_work.notify_all();
    for (std::thread& t : m_threads) t.join();
}

BlockPipeline::Block& BlockPipeline::Next() {
    m_filling = m_free.back();
    m_free.pop_back();
    m_filling->done = false;
    m_filling->result = 0;
    return *m_filling;
}

void BlockPipeline::Discard() {
    m_free.push_back(m_filling);
    m_filling = nullptr;
}

void BlockPipeline::Submit(Job job) {
    Block* block = m_filling;
    m_filling = nullptr;
    block->job = job;
    m_order.push_back(block);
    // A copied block needs no worker but still waits its turn in m_order.
    if (job == Job::Copy) {
        block->result = block->inputSize;
        block->done = true;
        return;
    }
    if (m_inline) {
        Run(*block, *m_inline);
        block->done = true;
        return;
    }
    {
        std::lock_guard lock(m_mutex);
        m_queue.push_back(block);
    }
    m_work.notify_one();
}

const BlockPipeline::Block& BlockPipeline::Front() {
    Block* block = m_order.front();
    std::unique_lock lock(m_mutex);
    m_finished.wait(lock, [block] { return block->done; });
    return *block;
}

void BlockPipeline::Pop() {
    m_free.push_back(m_order.front());
    m_order.pop_front();
}

void BlockPipeline::Clear() {
    std::unique_lock lock(m_mutex);
    // Blocks not yet taken are simply forgotten; those a worker holds are
    // waited for, so their memory is not refilled under the worker.
    for (Block* b : m_queue) b->done = true;
    m_queue.clear();
    m_finished.wait(lock, [this] { return m_running == 0; });
    lock.unlock();
    while (!m_order.empty()) Pop();
}

void BlockPipeline::Run(Block& block, Codecs& codecs) {
    if (block.job == Job::Encode)
        block.result = codecs.deflater.Encode(block.input.data(), block.inputSize, block.output.data());
    else
        block.result = codecs.inflater.Decode(block.input.data(), block.inputSize, block.output.data());
}

void BlockPipeline::Work() {
    // A zlib stream cannot serve two threads at once, so each worker has its own codecs.
    Codecs codecs(m_level);
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_work.wait(lock, [this] { return m_stop || !m_queue.empty(); });
        if (m_stop) return;
        Block* block = m_queue.front();
        m_queue.pop_front();
        // Counted under the same lock as the removal, so Clear finds a taken block in m_running.
        ++m_running;
        lock.unlock();
        Run(*block, codecs);
        lock.lock();
        --m_running;
        // Setting done under the lock, after the result is written, makes the result visible to
        // Front.
        block->done = true;
        m_finished.notify_all();
    }
}

}  // namespace BackupFormat
