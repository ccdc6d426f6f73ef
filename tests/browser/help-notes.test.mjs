// What the keys do where it is not plain, said where the user meets it: in the help that Tapvane Lite's
// Help opens (Space ticks the rows of a check-box list; Get key code... is greyed for a Char field) and
// in the page's keyboard legend.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { useBrowser, screenshot } from './harness.mjs';
import { useTapvaneLite } from './device.mjs';

const chromium = useBrowser();
const { withTapvaneLite } = useTapvaneLite(chromium);

// Follows the help's link to `target` with Down and Action; answers the text then shown, in one line.
async function helpSection(phone, target) {
  const { page } = phone;
  const selected = () => page.evaluate(() => {
    const visit = (windows) => {
      for (const w of windows || []) {
        if (w.class === 'HelpViewer') return w.state?.selectedLink?.target ?? null;
        const found = visit(w.children);
        if (found) return found;
      }
      return null;
    };
    return visit(window.tapvaneScreen?.windows);
  });
  for (let i = 0; i < 20 && (await selected()) !== target; ++i) {
    const before = JSON.stringify(await phone.screen());
    await page.keyboard.press('ArrowDown');
    await phone.waitFor((b) => JSON.stringify(window.tapvaneScreen) !== b, before);
  }
  assert.equal(await selected(), target);
  const before = JSON.stringify(await phone.screen());
  await page.keyboard.press('Enter');
  await phone.waitFor((b) => JSON.stringify(window.tapvaneScreen) !== b, before);
  // The section's first page, and the next one (Right moves the text a page).
  const shown = await page.locator('.help .line').allTextContents();
  const first = JSON.stringify(await phone.screen());
  await page.keyboard.press('ArrowRight');
  await phone.waitFor((b) => JSON.stringify(window.tapvaneScreen) !== b, first);
  shown.push(...await page.locator('.help .line').allTextContents());
  return shown.join(' ').replace(/\s+/g, ' ');
}

test('the help and the keyboard legend say that Space ticks a check-box row and when Get key code... is greyed', async (t) => {
  await withTapvaneLite(t, async (phone) => {
    const { page } = phone;
    await page.keyboard.press('Insert'); // the Help key
    await phone.waitForTitle('Tapvane Lite Help');
    const exceptions = await helpSection(phone, '#exceptions');
    assert.match(exceptions, /Space ticks or unticks the row you are on\. Action does not tick a row\./, exceptions);
    await screenshot(page, 'help-notes-exceptions');
    await page.keyboard.press('F2'); // Menu
    await page.locator('.menu .label', { hasText: 'Previous' }).waitFor();
    await page.keyboard.press('Enter');
    await page.locator('.help .line', { hasText: 'Contents' }).first().waitFor();
    const keyConfig = await helpSection(phone, '#keyconfig');
    assert.match(keyConfig, /Both are greyed while that field's Type is Char/, keyConfig);
    await page.keyboard.press('Escape');
    await phone.waitForTitle('Tapvane Lite');

    const legend = await page.locator('details.keyboard').evaluate((details) => details.textContent.replace(/\s+/g, ' '));
    assert.match(legend, /in a list with check boxes \(the programs picker, the exception list\) it ticks or unticks the row, which Action does not/);
    assert.match(legend, /Get key code\.\.\. and Predefined Codes are greyed while the field's Type is Char/);
  });
});
