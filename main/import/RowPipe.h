#pragma once

#include "main/import/RowSource.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

// Rows handed from the thread that reads a source to the thread that writes
// them, in chunks, through a queue of a few chunks (so memory stays flat
// whatever the source's size).
struct RowChunk
{
    struct Item
    {
        enum class Kind { Row, Unreadable, TooShort };
        Kind kind = Kind::Row;
        qint64 number = 0;  // the row's number in the source
        QStringList values; // the written columns' values, prepared
    };
    std::vector<Item> items;
    qint64 done = 0; // progress of the source after these rows
    qint64 total = 0;
    bool last = false; // the source has no more rows
    QString error;     // the source failed after these rows
};

class RowPipe
{
public:
    static constexpr size_t Capacity = 8;
    static constexpr size_t ChunkRows = 1024;

    // Waits for room; false once the reader has closed the pipe.
    bool push(RowChunk&& chunk)
    {
        std::unique_lock lock(m_mutex);
        m_room.wait(lock, [this] { return m_queue.size() < Capacity || m_closed; });
        if (m_closed)
            return false;
        m_queue.push_back(std::move(chunk));
        m_ready.notify_one();
        return true;
    }
    // Waits for the next chunk.
    RowChunk pop()
    {
        std::unique_lock lock(m_mutex);
        m_ready.wait(lock, [this] { return !m_queue.empty(); });
        RowChunk chunk = std::move(m_queue.front());
        m_queue.pop_front();
        m_room.notify_one();
        return chunk;
    }
    // The writer wants no more rows: the reader's next push fails.
    void close()
    {
        std::lock_guard lock(m_mutex);
        m_closed = true;
        m_queue.clear();
        m_room.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_room;
    std::condition_variable m_ready;
    std::deque<RowChunk> m_queue;
    bool m_closed = false;
};
