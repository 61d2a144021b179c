/*
 * Keeps a fixed ring of 256 queued messages in a MessageRing the caller owns. A push fails rather
 * than overwrite when the ring is full. A window message travels as a PageRecord copied byte for
 * byte into a QueuedMessage's record and read back the same way.
 */
#include "platform/page/message_ring.h"

#include <cstring>

static_assert(sizeof(PageRecord) <= sizeof(QueuedMessage::record), "a message fits the record");

void ClearMessages(MessageRing* ring)
{
    ring->head = 0;
    ring->length = 0;
}

int PushMessage(MessageRing* ring, const QueuedMessage& message)
{
    if (ring->length == messageRingCapacity)
        return 0;
    // The free slot is counted on from head and wraps: with head 250 and length 10, the message
    // goes to slot 4.
    ring->slots[(ring->head + ring->length) % messageRingCapacity] = message;
    ++ring->length;
    return 1;
}

int PushWindowMessage(MessageRing* ring, const WindowMessage& message, int press)
{
    QueuedMessage queued{};
    const PageRecord record{message, press};
    std::memcpy(queued.record, &record, sizeof record);
    return PushMessage(ring, queued);
}

int PushQuitMessage(MessageRing* ring, int exitCode)
{
    QueuedMessage quit{};
    quit.quit = 1;
    quit.exitCode = exitCode;
    return PushMessage(ring, quit);
}

int PopMessage(MessageRing* ring, QueuedMessage* message)
{
    if (ring->length == 0)
        return 0;
    *message = ring->slots[ring->head];
    ring->head = (ring->head + 1) % messageRingCapacity;
    --ring->length;
    return 1;
}

PageRecord ReadPageRecord(const QueuedMessage& message)
{
    PageRecord record;
    std::memcpy(&record, message.record, sizeof record);
    return record;
}
