// The page's copied `tapvane sim` command, pasted into a shell as it is, gives the text of the edit in
// front: after keys typed through two programs, a setting changed in Tapvane Lite on the way, and a
// program brought forward again with the text it held.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { screenshot, run } from './harness.mjs';
import { useTapvaneLite, waitForComboText } from './device.mjs';
import { useBrowser } from './harness.mjs';

const chromium = useBrowser();
const { withTapvaneLite } = useTapvaneLite(chromium);
const DOUBLE_CLICK_ACTIONS = ['None', 'Option: 1', 'Capital: E'];

// Copies the command and runs it in a shell whose PATH has no tapvane; answers what the replay prints.
async function copyAndReplay(phone) {
  await phone.page.locator('#copy-script').click();
  const copied = await phone.page.evaluate(() => window.tapvaneCopied);
  assert.equal(await phone.page.evaluate(() => navigator.clipboard.readText()), copied);
  const replay = await run('bash', ['-c', copied], 60000, { PATH: '/usr/bin:/bin' });
  assert.equal(replay.status, 0, `${copied}\n${replay.stderr}`);
  return { copied, out: JSON.parse(replay.stdout) };
}

test('the copied command replays keys typed through Notes and Tapvane Lite to the text in front', async (t) => {
  await withTapvaneLite(t, async (phone) => {
    // In Tapvane Lite: Double Click set to its option character, then E double-clicked in the test field.
    await phone.page.keyboard.press('ArrowDown'); // Enable on Reset
    await phone.page.keyboard.press('ArrowDown'); // the Double Click action
    await phone.page.keyboard.press('ArrowLeft');
    await waitForComboText(phone, DOUBLE_CLICK_ACTIONS, 'Option: 1');
    for (let i = 0; i < 6; ++i) await phone.page.keyboard.press('ArrowDown'); // down to the test field
    await phone.type('ee');
    await phone.waitForEditText('3');
    const inTapvaneLite = await copyAndReplay(phone);
    assert.match(inTapvaneLite.copied, /^head -n \d+ '[^']*\.boots\/[^']*\/keys' \| '[^']*\/tapvane' sim --from '[^']*\.boots\/[^']*\/device' --home --json --script - t:2000$/m);
    assert.equal(inTapvaneLite.out.text, '3');
    await screenshot(phone.page, 'replay-tapvane-lite');

    // In Notes: a text typed, then Tapvane Lite again (brought forward), then Notes again, which comes
    // back with its text and types on.
    await phone.page.keyboard.press('Home');
    await phone.startFromHome('Notes');
    await phone.type('wee');
    await phone.waitForEditText('w3');
    await phone.page.keyboard.press('Home');
    await phone.startFromHome('Tapvane Lite');
    await phone.waitForEditText('3');
    await phone.page.keyboard.press('F4'); // End
    await phone.startFromHome('Notes');
    await phone.type('ok');
    await phone.waitForEditText('w3ok');
    const inNotes = await copyAndReplay(phone);
    assert.equal(inNotes.out.text, 'w3ok');
    await screenshot(phone.page, 'replay-notes');
  });
});
