// A program on the exception list, with the keys only: Notes added through Tapvane Lite's programs
// picker, then in front. The status line says the service leaves Notes alone and the layout's legends
// on the keys are dimmed, as long as Notes is in front; the home screen has the service back.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useBrowser, screenshot } from './harness.mjs';
import { useTapvaneLite } from './device.mjs';

const chromium = useBrowser();
const { withTapvaneLite } = useTapvaneLite(chromium);

async function serviceMode(phone) {
  return phone.page.locator('#modes [data-mode="service"]').evaluate((node) => ({
    text: node.textContent,
    on: node.dataset.on,
    idle: document.getElementById('keypad').classList.contains('service-idle'),
    // The E key's cycle legend, which the sample layout fills.
    legendOpacity: Number(getComputedStyle(document.querySelector('.key[data-vk="69"] .legend.cycle')).opacity),
  }));
}

async function waitForServiceText(phone, text) {
  await phone.page.locator('#modes [data-mode="service"]', { hasText: text }).waitFor();
}

test('with Notes on the exception list the page says so while Notes is in front, and dims the legends', async (t) => {
  await withTapvaneLite(t, async (phone) => {
    const { page } = phone;
    await waitForServiceText(phone, 'Service active');
    await page.keyboard.press('Enter'); // "Disable in these applications   >>>"
    await phone.waitForTitle('Exception List');
    await page.keyboard.press('F2');
    await page.locator('.menu .label', { hasText: 'Add New...' }).waitFor();
    await page.keyboard.press('Enter');
    await phone.waitForTitle('Programs');
    await page.keyboard.press('ArrowDown'); // Installed Programs
    await page.keyboard.press('ArrowDown'); // Notes
    await page.keyboard.press('Space');
    await page.keyboard.press('F1'); // Select
    await phone.waitForTitle('Exception List');
    await page.keyboard.press('F1'); // OK
    await phone.waitForTitle('Tapvane Lite');
    // Tapvane Lite itself is not on the list.
    await waitForServiceText(phone, 'Service active');
    assert.equal((await serviceMode(phone)).idle, false);

    await page.keyboard.press('Home');
    await phone.startFromHome('Notes');
    await waitForServiceText(phone, 'Service off for notes.exe (exception list)');
    const excluded = await serviceMode(phone);
    assert.equal(excluded.on, 'false');
    assert.equal(excluded.idle, true);
    assert.ok(excluded.legendOpacity < 0.5, `the legends are not dimmed: opacity ${excluded.legendOpacity}`);
    // What the page says is what the service does: a quick double E stays two plain letters.
    await page.keyboard.press('KeyE');
    await page.keyboard.press('KeyE');
    await phone.waitForEditText('ee');
    await screenshot(page, 'exclusion-notes-excluded');

    await page.keyboard.press('Home');
    await phone.waitForTitle('Home');
    await waitForServiceText(phone, 'Service active');
    const home = await serviceMode(phone);
    assert.equal(home.on, 'true');
    assert.equal(home.idle, false);
    assert.equal(home.legendOpacity, 1);
  });
});
