// The modes that change what keys do, shown on the status line, and the keys of several tabs on one
// device: Caps Lock and the selection modifier, a tab closed while it holds Caps Lock, and two tabs that
// hold the same key. One device for the file; each test leaves every key up and Caps Lock off.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useBrowser, screenshot } from './harness.mjs';
import { EmulatedPhone } from './device.mjs';

let phone;
useBrowser({
  async setUp(browser) {
    phone = await EmulatedPhone.start(browser);
    await phone.startFromHome('Notes');
  },
  tearDown: () => phone?.stop(),
});

test('the status line shows Caps Lock, the selection modifier in effect and the active service', async () => {
  await phone.waitForMode('service', true);
  await phone.waitForMode('caps', false);
  await phone.waitForMode('selection', false);
  await phone.page.keyboard.press('CapsLock');
  await phone.waitForMode('caps', true);
  // The sample layout's selection modifier is Caps Lock itself, so one press turns both on.
  await phone.waitForMode('selection', true);
  assert.equal(await phone.page.locator('#modes [data-mode="selection"]').textContent(), 'Selection (Caps Lock) on');
  assert.equal(await phone.page.locator('#modes [data-mode="service"]').textContent(), 'Service active');
  await screenshot(phone.page, 'modes-caps-lock-on');
  // The keypad's letters now show the shifted set's codes: the small letter is the capital's pair.
  assert.equal(await phone.page.locator('#keypad .key[data-vk="65"] .shift').textContent(), 'a');
  await phone.page.keyboard.press('CapsLock');
  await phone.waitForMode('caps', false);
  await phone.waitForMode('selection', false);
  assert.equal(await phone.page.locator('#keypad .key[data-vk="65"] .shift').textContent(), '');
});

test('closing a tab while it holds Caps Lock takes the press back', async () => {
  const other = await phone.openTab();
  await other.page.keyboard.down('CapsLock');
  await phone.waitForMode('caps', true);
  await other.context.close();
  // Released by the server for the closed tab, and pressed once more, so that Caps Lock is off again.
  await phone.waitForMode('caps', false);
  await phone.waitForMode('selection', false);
  await screenshot(phone.page, 'modes-tab-closed-holding-caps-lock');
});

test('two tabs: a tab that goes away lets go only of what no other tab holds', async () => {
  const other = await phone.openTab();
  await phone.page.keyboard.down('ShiftLeft');
  await other.page.keyboard.down('ShiftLeft');
  await phone.waitFor(() => window.tapvaneModes?.shift === true);
  await other.context.close();
  // Shift stays down for the tab that still holds it: a letter typed now is a capital.
  await phone.page.waitForTimeout(300);
  assert.equal((await phone.modes()).shift, true);
  await phone.page.keyboard.press('KeyK');
  await phone.waitForEditText('K');
  await screenshot(phone.page, 'modes-two-tabs-shift-kept');
  await phone.page.keyboard.up('ShiftLeft');
  await phone.waitFor(() => window.tapvaneModes?.shift === false);
  await phone.page.keyboard.press('Backspace');
  await phone.waitForEditText('');
});
