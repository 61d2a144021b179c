// The scheduler of turns: never before the deadline, always after a turn.
import assert from 'node:assert/strict';
import { after, test } from 'node:test';
import { createTurns } from '../../../platform/web/js/turns.mjs';

// Node keeps a process alive while a port listens (a page has no end to
// wait for): the channels are closed after the tests.
const channels = [];
class Channel extends MessageChannel {
  constructor() {
    super();
    channels.push(this);
  }
}
after(() => channels.forEach((channel) => channel.port1.close()));
const win = { MessageChannel: Channel, performance, setTimeout };

test('resumes at the deadline, never before', async () => {
  const turns = createTurns(win);
  for (const wait of [0, 3, 12]) {
    const deadline = performance.now() + wait;
    await turns.until(deadline);
    const late = performance.now() - deadline;
    assert.ok(late >= 0, `resumed ${-late} ms early`);
  }
});

test('a deadline already past still resumes only after a turn, waits in the order asked', async () => {
  const turns = createTurns(win);
  const order = [];
  const first = turns.until(0).then(() => order.push('first'));
  const second = turns.until(0).then(() => order.push('second'));
  await Promise.resolve();
  order.push('now');
  await Promise.all([first, second]);
  assert.deepEqual(order, ['now', 'first', 'second']);
});
