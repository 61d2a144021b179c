// The page's message queue: a ring of queued messages that drops new ones
// when full, as a full desktop queue refuses them. A window message is kept
// in the queued message's record with whether it is a press on the canvas.
#pragma once

#include "platform/platform.h"

// What a queued message's record holds on the page.
struct PageRecord {
    WindowMessage message;
    int press;  // 1 for the SPACE press a press on the canvas makes
};

enum { messageRingCapacity = 256 };

struct MessageRing {
    QueuedMessage slots[messageRingCapacity];
    int head;    // the oldest message's slot
    int length;  // messages waiting
};

void ClearMessages(MessageRing* ring);
// 0 when the ring is full and the message is dropped.
int PushMessage(MessageRing* ring, const QueuedMessage& message);
int PushWindowMessage(MessageRing* ring, const WindowMessage& message, int press);
int PushQuitMessage(MessageRing* ring, int exitCode);
// The oldest message; 0 when there is none.
int PopMessage(MessageRing* ring, QueuedMessage* message);
PageRecord ReadPageRecord(const QueuedMessage& message);
