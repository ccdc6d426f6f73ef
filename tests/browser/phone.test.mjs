// The phone on the page: its keypad with what the current layout gives each key, pressed by mouse and
// shown pressed from the PC keyboard, and the whole phone fitting the window. One device for the file.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync } from 'node:fs';
import { join } from 'node:path';
import { screenshot } from './harness.mjs';
import { useNotesPhone } from './device.mjs';

const notes = useNotesPhone({ viewport: { width: 1366, height: 768 } });

const legends = (vk) => notes.phone.page.locator(`#keypad .key[data-vk="${vk}"] .legend`).allTextContents();

test('each key shows what the current layout gives it: option code and cycle string', async () => {
  // [shift, option, cycle, fake] of Q, E and A in the sample QWERTY layout.
  await notes.phone.waitFor(() => document.querySelector('#keypad .key[data-vk="81"] .option')?.textContent === '1');
  assert.deepEqual(await legends(0x51), ['', '1', '', '']);
  assert.deepEqual(await legends(0x45), ['', '3', 'e\u00e9\u00e8\u00ea\u00eb', '']);
  assert.deepEqual(await legends(0x41), ['', '@', 'a\u00e0\u00e1\u00e2\u00e4', '']);
  assert.match(await notes.phone.page.locator('#keypad .key[data-vk="69"]').getAttribute('title'),
               /option 3, cycle e\u00e9\u00e8\u00ea\u00eb/);
  await screenshot(notes.phone.page, 'phone-keypad-layout');
});

test('a key of the phone pressed with the mouse types; a PC key held shows on its key', async () => {
  const q = notes.phone.page.locator('#keypad .key[data-vk="81"]');
  await q.hover();
  await notes.phone.page.mouse.down();
  assert.ok(await q.evaluate((k) => k.classList.contains('held')));
  await notes.phone.page.mouse.up();
  await notes.phone.waitForEditText('q');
  await notes.phone.page.keyboard.down('KeyW');
  assert.ok(await notes.phone.page.locator('#keypad .key[data-vk="87"]').evaluate((k) => k.classList.contains('held')));
  await screenshot(notes.phone.page, 'phone-pc-key-shown');
  await notes.phone.page.keyboard.up('KeyW');
  await notes.phone.waitForEditText('qw');
  assert.equal(await notes.phone.page.locator('#keypad .key.held').count(), 0);
});

test('the labels stay those of the layout the service uses when its file is changed behind its back', async () => {
  const folder = join(notes.phone.deviceRoot, 'My Documents', 'Tapvane Lite');
  copyFileSync(join(folder, 'Capitals only.lay'), join(folder, 'QWERTY.lay'));
  // The service reads a layout only when it starts or is told to load one: E still gives its option 3.
  await notes.phone.page.keyboard.press('Backspace');
  await notes.phone.page.keyboard.down('KeyE');
  await notes.phone.waitFor(() => window.tapvanePending?.key?.wait === 'hold');
  await notes.phone.page.keyboard.up('KeyE');
  await notes.phone.waitFor(() => !window.tapvanePending?.key);
  assert.deepEqual(await legends(0x51), ['', '1', '', '']);
  assert.deepEqual(await legends(0x45), ['', '3', 'e\u00e9\u00e8\u00ea\u00eb', '']);
  await screenshot(notes.phone.page, 'phone-keypad-file-changed-behind');
});

test('the whole phone fits a 1366 × 768 laptop window, and a larger window shows it larger', async () => {
  const bounds = () => notes.phone.page.locator('#phone').boundingBox();
  const laptop = await bounds();
  assert.ok(laptop.y >= 0 && laptop.y + laptop.height <= 768, JSON.stringify(laptop));
  assert.ok(laptop.x >= 0 && laptop.x + laptop.width <= 1366, JSON.stringify(laptop));
  await screenshot(notes.phone.page, 'phone-fits-1366x768');
  await notes.phone.page.setViewportSize({ width: 1920, height: 1080 });
  await notes.phone.waitFor(() => document.getElementById('phone').getBoundingClientRect().height > 800);
  const large = await bounds();
  assert.ok(large.y + large.height <= 1080 && large.height > laptop.height, JSON.stringify(large));
  await screenshot(notes.phone.page, 'phone-fits-1920x1080');
  await notes.phone.page.setViewportSize({ width: 1366, height: 768 });
});
