// Tapvane Lite through the emulator's page, with the keys only: opened from the home screen, a setting
// changed on the Keycaps page and used at once in Notes, Deactivate and Activate, and Exit stopping the
// service until the program is started again.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useBrowser, screenshot, tempRoot } from './harness.mjs';
import { EmulatedPhone, useTapvaneLite, NO_TAPVANE_LITE, waitForComboText } from './device.mjs';
import { join } from 'node:path';
import { writeFileSync } from 'node:fs';

const chromium = useBrowser();
const { withTapvaneLite, ready } = useTapvaneLite(chromium);


// The page's combo boxes, told apart by their lists.
const DOUBLE_CLICK_ACTIONS = ['None', 'Option: 1', 'Capital: E'];
const CENTRE_BUTTON = ['None', 'Action menu'];


async function softkeys(phone) {
  return phone.page.locator('.softkeys .softkey').allTextContents();
}

// Switches to Notes through the home screen and double-clicks E there; answers what Notes then holds.
async function doubleClickEInNotes(phone, expected) {
  await phone.page.keyboard.press('Home');
  await phone.startFromHome('Notes');
  await phone.page.keyboard.press('KeyE');
  await phone.page.keyboard.press('KeyE');
  await phone.waitForEditText(expected);
}

async function backToTapvaneLite(phone) {
  await phone.page.keyboard.press('Home');
  await phone.startFromHome('Tapvane Lite');
}

test('Tapvane Lite opens from the home screen on its Keycaps page', async (t) => {
  await withTapvaneLite(t, async (phone) => {
    assert.equal((await phone.screen()).title, 'Tapvane Lite');
    assert.deepEqual(await softkeys(phone), ['Deactivate', 'Menu']);
    await waitForComboText(phone, DOUBLE_CLICK_ACTIONS, 'Capital: E');
    await screenshot(phone.page, 'config-keycaps');
    await phone.page.keyboard.press('ArrowRight');
    await waitForComboText(phone, CENTRE_BUTTON, 'Action menu');
    // The welcome text's field scrolls up and down, and shows its bar where the device keeps it.
    await phone.page.locator('.edit.multiline .scrollbar').waitFor();
    assert.equal(await phone.page.locator('.edit.multiline .thumb').count(), 1);
    await screenshot(phone.page, 'config-dpad');
  });
});

test('Double Click set to "Option: 1" with the keys gives the option character in Notes', async (t) => {
  await withTapvaneLite(t, async (phone) => {
    await phone.page.keyboard.press('ArrowDown'); // Enable on Reset
    await phone.page.keyboard.press('ArrowDown'); // the Double Click action
    await phone.page.keyboard.press('ArrowLeft');
    await waitForComboText(phone, DOUBLE_CLICK_ACTIONS, 'Option: 1');
    await screenshot(phone.page, 'config-double-click-option');
    await doubleClickEInNotes(phone, '3');
    await screenshot(phone.page, 'config-option-in-notes');
  });
});

test('Deactivate lets the same keys pass plainly, and Activate brings the service back', async (t) => {
  await withTapvaneLite(t, async (phone) => {
    await phone.page.keyboard.press('F1');
    await phone.page.locator('.softkeys .softkey', { hasText: /^Activate$/ }).waitFor();
    assert.deepEqual(await softkeys(phone), ['Activate', 'Menu']);
    await screenshot(phone.page, 'config-deactivated');
    await doubleClickEInNotes(phone, 'ee');

    await backToTapvaneLite(phone);
    await phone.page.keyboard.press('F1');
    await phone.page.locator('.softkeys .softkey', { hasText: /^Deactivate$/ }).waitFor();
    await doubleClickEInNotes(phone, 'eeE');
  });
});

test('Exit stops the service; Tapvane Lite started again brings it back', async (t) => {
  await withTapvaneLite(t, async (phone) => {
    await phone.page.keyboard.press('F2');
    await phone.page.locator('.menu .label', { hasText: 'Exit' }).waitFor();
    await screenshot(phone.page, 'config-menu');
    await phone.page.keyboard.press('ArrowUp'); // from Help round to Close
    await phone.page.keyboard.press('ArrowUp'); // Exit
    await phone.page.locator('.menu .item.highlight .label', { hasText: 'Exit' }).waitFor();
    await phone.page.keyboard.press('Enter');
    await phone.waitForTitle('Home');
    await doubleClickEInNotes(phone, 'ee');

    await backToTapvaneLite(phone);
    assert.deepEqual(await softkeys(phone), ['Deactivate', 'Menu']);
    await doubleClickEInNotes(phone, 'eeE');
    await screenshot(phone.page, 'config-service-back');
  });
});

test('A damaged settings file gives the report box with its OK on the left softkey, then the sheet', async (t) => {
  if (!ready()) return t.skip(NO_TAPVANE_LITE);
  const root = tempRoot();
  const device = join(root.dir, 'device');
  try {
    let phone = await EmulatedPhone.start(chromium.browser, { root: device });
    await phone.waitForTitle('Home');
    await phone.stop();
    // A record cut short after its first two fields.
    writeFileSync(join(device, 'Program Files', 'Tapvane Lite', 'TapvaneLite.dat'), Buffer.from([2, 0, 1, 0, 1]));
    phone = await EmulatedPhone.start(chromium.browser, { root: device });
    try {
      await phone.waitForTitle('Home');
      const list = await phone.homeList();
      const at = list.items.indexOf('Tapvane Lite');
      for (let i = list.selected; i < at; ++i) await phone.page.keyboard.press('ArrowDown');
      await phone.page.keyboard.press('Enter');
      await phone.waitForTitle('Runtime Exception');
      await phone.page.locator('.softkeys .softkey', { hasText: /^OK$/ }).waitFor();
      assert.deepEqual(await softkeys(phone), ['OK', ''], 'the box, not the bars behind it, has the softkeys');
      await screenshot(phone.page, 'config-report-box');
      await phone.page.keyboard.press('F1');
      await phone.waitForTitle('Tapvane Lite');
      assert.deepEqual(await softkeys(phone), ['Deactivate', 'Menu'], 'the sheet opens with what was read');
    } finally {
      await phone.stop();
    }
  } finally {
    root.remove();
  }
});
