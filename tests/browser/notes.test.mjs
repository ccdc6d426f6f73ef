// The service at work in Notes, through the emulator's page: started from the home screen with the
// keys, typing with the current sample layout, the D-pad's selection and action menu, the softkeys,
// and a reload of the page that finds the device as it was.
import { test, before } from 'node:test';
import assert from 'node:assert/strict';
import { useBrowser, screenshot, tempRoot, run, tapvane } from './harness.mjs';
import { EmulatedPhone, hasStartMenuProgram, changeSetting } from './device.mjs';
import { join } from 'node:path';
import { writeFileSync } from 'node:fs';

const chromium = useBrowser();
let notesReady = false;
before(async () => {
  notesReady = await hasStartMenuProgram('Notes');
});

// Each test gets a fresh device with Notes open in front.
async function withNotes(t, body, { prepare } = {}) {
  if (!notesReady) return t.skip('this build has no Notes in the Start Menu yet');
  const root = tempRoot();
  const deviceRoot = join(root.dir, 'device');
  try {
    if (prepare) {
      const first = await EmulatedPhone.start(chromium.browser, { root: deviceRoot });
      assert.equal(await first.stop(), 0);
      await prepare(deviceRoot);
    }
    const phone = await EmulatedPhone.start(chromium.browser, { root: deviceRoot });
    try {
      await phone.startFromHome('Notes');
      await phone.waitForEditText('');
      await body(phone);
    } finally {
      await phone.stop();
    }
  } finally {
    root.remove();
  }
}

test('Notes starts from the home screen with the keys, and Home brings the home screen back', async (t) => {
  await withNotes(t, async (phone) => {
    assert.equal((await phone.screen()).title, 'Notes');
    await screenshot(phone.page, 'notes-started');
    await phone.page.keyboard.press('Home');
    await phone.waitForTitle('Home');
  });
});

test('typing with the sample layout: a double click gives the capital, a hold the option character', async (t) => {
  await withNotes(t, async (phone) => {
    await phone.type('ab');
    await phone.waitForEditText('ab');
    // Two presses of e within the double-click time: the capital replaces the small letter.
    await phone.page.keyboard.press('KeyE');
    await phone.page.keyboard.press('KeyE');
    await phone.waitForEditText('abE');
    // q held past the hold time: the digit printed on the key.
    await phone.page.keyboard.down('KeyQ');
    await phone.waitForEditText('abE1');
    await phone.page.keyboard.up('KeyQ');
    await screenshot(phone.page, 'notes-double-click-and-hold');
  });
});

test('typing with the sample layout: holding a key steps through its cycle of accented letters', async (t) => {
  await withNotes(t, async (phone) => {
    await phone.page.keyboard.down('KeyE');
    await phone.waitForEditText('\u00e9'); // e, then é one hold time later
    await phone.waitForEditText('\u00e8'); // then è
    await phone.page.keyboard.up('KeyE');
    await screenshot(phone.page, 'notes-cycle');
  }, { prepare: (deviceRoot) => changeSetting(deviceRoot, 'holdAction', 3) });
});

// A, B and C faked as one another in a ring, written over the current layout file: each press types the key
// that closes the loop, with two of its keys held at once as well.
async function writeFakeRing(deviceRoot) {
  const text = join(deviceRoot, '..', 'ring.txt');
  writeFileSync(text, ['A:0x42', 'B:0x43', 'C:0x41'].map((entry) => {
    const vk = '0x' + entry.charCodeAt(0).toString(16);
    return `key normal ${vk} type=vkey\nfake ${vk} flag=1 code=${entry.slice(2)}\n`;
  }).join(''));
  const built = await run(tapvane(), ['layout', 'build', text, join(deviceRoot, 'My Documents', 'Tapvane Lite', 'QWERTY.lay')]);
  assert.equal(built.status, 0, built.stderr);
}

test('keys faked as one another in a ring type one key a press, two of them held at once too', async (t) => {
  await withNotes(t, async (phone) => {
    const keys = phone.page.keyboard;
    await keys.down('KeyA');
    await keys.down('KeyC');
    await keys.up('KeyC');
    await keys.up('KeyA');
    await keys.press('KeyB');
    await phone.waitForEditText('acb');
    // A key outside the ring types as usual.
    await phone.type('x');
    await phone.waitForEditText('acbx');
    assert.equal(await phone.page.locator('#keypad .key.held').count(), 0);
    await screenshot(phone.page, 'notes-fake-ring');
  }, { prepare: writeFakeRing });
});

test('the D-pad selects under the selection modifier, and the action menu copies and pastes', async (t) => {
  await withNotes(t, async (phone) => {
    const keys = phone.page.keyboard;
    await phone.type('abc');
    await phone.waitForEditText('abc');
    // Caps Lock is the sample layout's selection modifier: Left twice selects "bc".
    await keys.down('CapsLock');
    await keys.press('ArrowLeft');
    await keys.press('ArrowLeft');
    await phone.waitFor(() => {
      const edit = window.tapvaneFocusedEdit?.();
      return edit && Math.min(edit.state.selStart, edit.state.selEnd) === 1 && Math.max(edit.state.selStart, edit.state.selEnd) === 3;
    });
    await keys.press('Enter');
    await phone.page.locator('.menu').waitFor();
    await screenshot(phone.page, 'notes-action-menu');
    // A menu opens with its first item highlighted.
    await phone.page.locator('.menu .item.highlight .label', { hasText: 'Copy' }).waitFor();
    await keys.press('Enter');
    await phone.page.locator('.menu').waitFor({ state: 'detached' });
    await keys.up('CapsLock');
    await keys.press('CapsLock'); // Caps Lock toggles: the second press turns the modifier off again
    await keys.press('ArrowRight');
    await keys.press('CapsLock');
    await keys.press('Enter');
    await phone.page.locator('.menu').waitFor();
    await keys.press('ArrowDown');
    await phone.page.locator('.menu .item.highlight .label', { hasText: 'Paste' }).waitFor();
    await keys.press('Enter');
    await keys.press('CapsLock');
    await phone.waitForEditText('abcbc');
    await screenshot(phone.page, 'notes-copy-paste');
  });
});

test('the softkeys show their labels and work: Menu offers Clear, Done closes Notes', async (t) => {
  await withNotes(t, async (phone) => {
    assert.deepEqual(await phone.page.locator('.softkeys .softkey').allTextContents(), ['Done', 'Menu']);
    assert.deepEqual(await phone.page.locator('#keypad .soft').allTextContents(), ['Done', 'Menu']);
    await phone.type('xy');
    await phone.waitForEditText('xy');
    await phone.page.keyboard.press('F2');
    await phone.page.locator('.menu .label', { hasText: 'Clear' }).waitFor();
    await screenshot(phone.page, 'notes-softkey-menu');
    await phone.page.keyboard.press('Enter');
    await phone.waitForEditText('');
    // The phone's own softkey button, pressed with the mouse.
    await phone.page.locator('#keypad .soft').first().click();
    await phone.waitForTitle('Home');
  });
});

test('a reload of the page finds the device as it was', async (t) => {
  await withNotes(t, async (phone) => {
    await phone.type('kept');
    await phone.waitForEditText('kept');
    await phone.page.reload();
    await phone.page.locator('#status[data-state="connected"]').waitFor();
    await phone.waitForEditText('kept');
    assert.equal((await phone.screen()).title, 'Notes');
    await screenshot(phone.page, 'notes-after-reload');
  });
});
