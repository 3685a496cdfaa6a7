// What the browser test and the screenshots share: Debian's chromium started
// headless, and the steps a holder takes on the self-service pages.
'use strict';
const { chromium } = require('playwright-core');

const CHROMIUM = process.env.GRAVO_CHROMIUM || '/usr/bin/chromium';

// A fresh browser; every page it opens reports what the page itself got wrong
// (a refused script or style, a broken link) into `problems`.
async function openBrowser() {
  return chromium.launch({ executablePath: CHROMIUM, headless: true, timeout: 60000 });
}

// A window of the given size whose console errors and failed answers (status 400
// and up, other than those the caller expects) are gathered in page.problems.
async function openPage(browser, viewport, expectedStatus = () => false) {
  const context = await browser.newContext({ viewport, locale: 'en-GB' });
  const page = await context.newPage();
  page.setDefaultTimeout(15000);
  page.problems = [];
  // The browser asks for /favicon.ico by itself; the pages name no icon.
  const own = (url) => !String(url).endsWith('/favicon.ico');
  page.on('console', (m) => {
    if (m.type() === 'error' && own(m.location().url))
      page.problems.push(`console: ${m.text()} ${m.location().url || ''}`);
  });
  page.on('pageerror', (e) => page.problems.push(`script: ${e.message}`));
  page.on('response', (r) => {
    if (r.status() >= 400 && own(r.url()) && !expectedStatus(r)) page.problems.push(`${r.status()} ${r.url()}`);
  });
  return page;
}

// Fails with what the page shows when it is not where it should be.
async function expectPath(page, path, what) {
  const url = new URL(page.url());
  if (url.pathname !== path) {
    const error = await page.locator('p.error').allTextContents();
    throw new Error(`${what}: at ${url.pathname}${url.search}, not ${path}` +
                    (error.length ? ` (the page says: ${error.join(' ')})` : ''));
  }
}

async function login(page, base, holder, pin) {
  await page.goto(new URL('login', base).href);
  const form = page.locator('form#login');
  await form.locator('input[name=holder]').fill(holder);
  await form.locator('input[name=pin]').fill(pin);
  await submit(page, form.locator('button[type=submit]'));
  await expectPath(page, '/month', `logging in as ${holder}`);
}

async function logout(page) {
  await submit(page, page.locator('form#logout button'));
  await expectPath(page, '/login', 'logging out');
}

// Clicks a form's button and waits for the page the answer leads to.
async function submit(page, button) {
  await Promise.all([page.waitForNavigation(), button.click()]);
}

// Fills a request form (leave or overtime) from an object of field name → value.
async function fillForm(form, fields) {
  for (const [name, value] of Object.entries(fields)) {
    const field = form.locator(`[name="${name}"]`);
    const tag = await field.evaluate((e) => e.tagName.toLowerCase());
    if (tag === 'select') await field.selectOption(String(value));
    else await field.fill(String(value));
  }
}

// Runs main() and ends the process with its outcome.
function run(main) {
  main().then(() => process.exit(0), (e) => {
    console.error(e && e.stack ? e.stack : String(e));
    process.exit(1);
  });
}

module.exports = { openBrowser, openPage, expectPath, login, logout, submit, fillForm, run };
