// "What the service did": the service's decisions for the last keys, live beside the phone, the tip for
// a new user, and the copied sim script, which replayed with `tapvane sim` gives the same text.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { screenshot, run } from './harness.mjs';
import { useNotesPhone } from './device.mjs';

const notes = useNotesPhone();

test('a new user is told, in one line, that a quick double press gives the capital', async () => {
  const hint = notes.phone.page.locator('#hint');
  await hint.waitFor();
  assert.equal(await hint.locator('#hint-text').textContent(),
               'Tip: pressing a key twice within 160 ms gives its capital, so \u201Chello\u201D typed fast gives \u201CheLo\u201D.');
  await screenshot(notes.phone.page, 'trace-first-use-tip');
});

test('the panel shows the service\u2019s decisions live, and the copied script replays to the same text', async () => {
  await notes.phone.type('hello');
  await notes.phone.waitForEditText('heLo');
  // Q held past the hold time gives its option character.
  await notes.phone.page.keyboard.down('KeyQ');
  await notes.phone.waitForEditText('heLo1');
  await notes.phone.page.keyboard.up('KeyQ');
  const lines = notes.phone.page.locator('#trace-lines li');
  await lines.filter({ hasText: /hook u:0x51 pass/ }).first().waitFor();
  const shown = await lines.allTextContents();
  assert.ok(shown.some((l) => /^@\d+ hook d:0x48 pass$/.test(l)), shown.join('\n'));   // H passed on
  assert.ok(shown.some((l) => /^@\d+ timer set 0x10051 \d+ms$/.test(l)), shown.join('\n')); // Q's hold timer
  assert.ok(shown.some((l) => /^@\d+ char 0x0*31$/.test(l)), shown.join('\n'));        // "1" posted

  await notes.phone.page.locator('#copy-script').click();
  const copied = await notes.phone.page.evaluate(() => window.tapvaneCopied);
  assert.equal(await notes.phone.page.evaluate(() => navigator.clipboard.readText()), copied);
  assert.match(copied, /^# The \d+ key events since the emulator's device booted; the edit in front then held "heLo1"\.$/m);
  assert.match(copied, /\/tapvane' sim --from '[^']*' --home --json --script - t:2000$/m);
  await screenshot(notes.phone.page, 'trace-panel-and-script');

  const replay = await run('bash', ['-c', copied], 30000);
  assert.equal(replay.status, 0, replay.stderr);
  assert.equal(JSON.parse(replay.stdout).text, 'heLo1');
});
