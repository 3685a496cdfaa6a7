// Screenshots of every self-service page in both languages, in a phone-sized
// and a desktop-sized window. Run by scripts/screenshot-web.sh with one argument,
// a JSON object:
//   base, out          the service's address and the folder for the pictures
//   employee, supervisor  { holder, pin }
//   month, year, day   the month, balance year and absent day to show
//   refused            leave request fields the service refuses (the error shown)
// Writes LANG-SIZE-PAGE.png (e.g. CHT-phone-month.png) and prints each name; what a
// page reported (a refused style, a failed answer) is listed at the end.
'use strict';
const path = require('path');
const { openBrowser, openPage, login, logout, submit, fillForm, run } = require('./pages');

const o = JSON.parse(process.argv[2]);
const sizes = { phone: { width: 390, height: 844 }, desktop: { width: 1280, height: 900 } };
const problems = [];

async function shoot(page, name) {
  const file = path.join(o.out, `${name}.png`);
  await page.screenshot({ path: file, fullPage: true });
  console.log(file);
}

async function visit(page, url) {
  await page.goto(new URL(url, o.base).href);
}

async function pages(browser, lang, size) {
  // A refused request answers with its error; that answer is expected.
  const page = await openPage(browser, sizes[size], (r) => r.request().method() === 'POST');
  const name = (p) => `${lang}-${size}-${p}`;
  await visit(page, `lang?to=${lang}`);
  await visit(page, 'login');
  await shoot(page, name('login'));

  await login(page, o.base, o.employee.holder, o.employee.pin);
  await visit(page, `month?m=${o.month}`);
  await shoot(page, name('month'));
  await visit(page, 'requests');
  const form = page.locator('form#leave-request');
  await fillForm(form, o.refused);
  await submit(page, form.locator('button[type=submit]'));
  await shoot(page, name('requests'));
  await visit(page, `balances?year=${o.year}`);
  await shoot(page, name('balances'));
  await logout(page);

  await login(page, o.base, o.supervisor.holder, o.supervisor.pin);
  await visit(page, 'approve');
  await shoot(page, name('approve'));
  await visit(page, `absent?day=${o.day}`);
  await shoot(page, name('absent'));
  await logout(page);
  for (const p of page.problems) problems.push(`${lang} ${size}: ${p}`);
  await page.context().close();
}

run(async () => {
  const browser = await openBrowser();
  try {
    for (const lang of ['ENG', 'CHT'])
      for (const size of Object.keys(sizes)) await pages(browser, lang, size);
  } finally {
    await browser.close();
  }
  for (const p of problems) console.log(`problem: ${p}`);
});
