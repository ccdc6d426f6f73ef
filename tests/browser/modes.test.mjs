// The modes that change what keys do, shown on the status line, and the keys of several tabs on one
// device: Caps Lock and the selection modifier, a tab closed while it holds Caps Lock, and two tabs that
// hold the same key. One device for the file; each test leaves every key up and Caps Lock off.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { screenshot } from './harness.mjs';
import { useNotesPhone } from './device.mjs';

const notes = useNotesPhone();

test('the status line shows Caps Lock, the selection modifier in effect and the active service', async () => {
  await notes.phone.waitForMode('service', true);
  await notes.phone.waitForMode('caps', false);
  await notes.phone.waitForMode('selection', false);
  await notes.phone.page.keyboard.press('CapsLock');
  await notes.phone.waitForMode('caps', true);
  // The sample layout's selection modifier is Caps Lock itself, so one press turns both on.
  await notes.phone.waitForMode('selection', true);
  assert.equal(await notes.phone.page.locator('#modes [data-mode="selection"]').textContent(), 'Selection (Caps Lock) on');
  assert.equal(await notes.phone.page.locator('#modes [data-mode="service"]').textContent(), 'Service active');
  await screenshot(notes.phone.page, 'modes-caps-lock-on');
  // The keypad's letters now show the shifted set's codes: the small letter is the capital's pair.
  assert.equal(await notes.phone.page.locator('#keypad .key[data-vk="65"] .shift').textContent(), 'a');
  await notes.phone.page.keyboard.press('CapsLock');
  await notes.phone.waitForMode('caps', false);
  await notes.phone.waitForMode('selection', false);
  assert.equal(await notes.phone.page.locator('#keypad .key[data-vk="65"] .shift').textContent(), '');
});

test('closing a tab while it holds Caps Lock takes the press back', async () => {
  const other = await notes.phone.openTab();
  await other.page.keyboard.down('CapsLock');
  await notes.phone.waitForMode('caps', true);
  await other.context.close();
  // Released by the server for the closed tab, and pressed once more, so that Caps Lock is off again.
  await notes.phone.waitForMode('caps', false);
  await notes.phone.waitForMode('selection', false);
  await screenshot(notes.phone.page, 'modes-tab-closed-holding-caps-lock');
});

test('two tabs: a tab that goes away lets go only of what no other tab holds', async () => {
  const other = await notes.phone.openTab();
  await notes.phone.page.keyboard.down('ShiftLeft');
  await other.page.keyboard.down('ShiftLeft');
  await notes.phone.waitFor(() => window.tapvaneModes?.shift === true);
  await other.context.close();
  // Shift stays down for the tab that still holds it: a letter typed now is a capital.
  await notes.phone.page.waitForTimeout(300);
  assert.equal((await notes.phone.modes()).shift, true);
  await notes.phone.page.keyboard.press('KeyK');
  await notes.phone.waitForEditText('K');
  await screenshot(notes.phone.page, 'modes-two-tabs-shift-kept');
  await notes.phone.page.keyboard.up('ShiftLeft');
  await notes.phone.waitFor(() => window.tapvaneModes?.shift === false);
  await notes.phone.page.keyboard.press('Backspace');
  await notes.phone.waitForEditText('');
});
