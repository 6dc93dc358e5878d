#!/usr/bin/python3
"""The review page in a real browser: headless Chromium driven by Selenium.

A page of the demonstration edition is written with lwtext review-export; the
test filters it, marks one text OK, comments on one, proposes a text for one,
approves one more that is then changed on disk, saves the result from the page
and takes it back with lwtext review-import: exactly the three go in, the
changed one is listed and left alone. A text holding markup must show as text.

usage: review_page_test.py LWTEXT LWDEMO TARNBOX SCREENSHOT.png
Exits 77 (skipped) when Chromium, its driver or Selenium is missing.
"""
import glob
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"
SKIPPED = 77
MARKUP = "</script><b>bold</b><!--"
REVIEWER = "佐藤"
COMMENT = "語尾を確認してください"
PROPOSAL = "A proposed line"
WAIT_SECONDS = 20

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import Select, WebDriverWait
except ImportError:
    webdriver = None

LWTEXT = LWDEMO = TARNBOX = SCREENSHOT = None


def text_hash(text):
    return hashlib.sha256(text.encode("utf-16-le")).hexdigest()


def lwtext(*args, check=True):
    run = subprocess.run([LWTEXT, *args], capture_output=True, text=True, timeout=60)
    if check and run.returncode != 0:
        raise AssertionError("lwtext %s: %d\n%s" % (" ".join(args), run.returncode, run.stderr))
    return run


def demo_edition(root):
    """lwdemo's archive unpacked by TARNBOX, each data file copied as its original."""
    folder = os.path.join(root, "Ashen Crown")
    os.makedirs(folder)
    subprocess.run([LWDEMO, "demo.cff", "0"], cwd=folder, check=True)
    subprocess.run([TARNBOX, "u", "demo.cff"], cwd=folder, check=True, capture_output=True)
    for name in glob.glob(os.path.join(folder, "*.zlib")) + glob.glob(os.path.join(folder, "*.cff")):
        os.remove(name)
    for name in glob.glob(os.path.join(folder, "*.dat")):
        shutil.copyfile(name, name + ".org")
    return folder


def texts_of(folder):
    """{file: [text, ...]} from lwtext dump."""
    texts = {}
    for path in sorted(glob.glob(os.path.join(folder, "*.dat"))):
        dump = json.loads(lwtext("dump", path).stdout)
        texts[os.path.basename(path)] = [e["text"] for e in dump["entries"]]
    return texts


def set_text(folder, name, no, text):
    """Sets entry `no` of `name` through lwtext's text files (UTF-16 lines)."""
    lwtext("export", "--yes", folder)
    path = os.path.join(folder, name + ".txt")
    with open(path, "rb") as f:
        lines = f.read().decode("utf-16").split("\r\n")
    lines[no - 1] = text
    with open(path, "wb") as f:
        f.write("\r\n".join(lines).encode("utf-16"))
    lwtext("import", "--yes", folder)
    for txt in glob.glob(os.path.join(folder, "*.txt")):
        os.remove(txt)
    assert texts_of(folder)[name][no - 1] == text


def pick_entries(texts, wanted):
    """`wanted` entries of one file whose texts are plain words found nowhere else in it."""
    for name, lines in texts.items():
        plain = [no for no, line in enumerate(lines, 1)
                 if lines.count(line) == 1 and re.fullmatch(r"[A-Za-z ,.]{8,}", line)]
        if len(plain) >= wanted:
            return name, plain[:wanted]
    raise AssertionError("no file with %d plain texts" % wanted)


def start_browser(download_dir, profile_dir):
    options = webdriver.ChromeOptions()
    options.binary_location = CHROMIUM
    options.add_argument("--headless=new")
    options.add_argument("--user-data-dir=" + profile_dir)
    options.add_argument("--window-size=1280,900")
    options.add_argument("--disable-gpu")
    if hasattr(os, "geteuid") and os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.add_experimental_option("prefs", {
        "download.default_directory": download_dir,
        "download.prompt_for_download": False,
        "download.directory_upgrade": True,
    })
    return webdriver.Chrome(service=Service(executable_path=CHROMEDRIVER), options=options)


class ReviewPageTest(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="review-page-")
        self.folder = demo_edition(self.root)
        self.downloads = os.path.join(self.root, "downloads")
        os.makedirs(self.downloads)
        self.driver = start_browser(self.downloads, os.path.join(self.root, "profile"))
        self.wait = WebDriverWait(self.driver, WAIT_SECONDS)

    def tearDown(self):
        self.driver.quit()
        shutil.rmtree(self.root, ignore_errors=True)

    def open_page(self, state="all"):
        page = os.path.join(self.root, "page.html")
        lwtext("review-export", "--state", state, self.folder, page)
        self.driver.get("file://" + page)
        self.wait.until(lambda d: d.find_elements(By.CSS_SELECTOR, "#spacer .row"))

    def rows(self):
        return self.driver.find_elements(By.CSS_SELECTOR, "#spacer .row")

    def search(self, words):
        box = self.driver.find_element(By.ID, "search")
        box.clear()
        box.send_keys(words)

    def row_of(self, file, no):
        """The row of one entry, brought on screen by searching its file's texts."""
        selector = '#spacer .row[data-file="%s"][data-no="%d"]' % (file, no)
        return self.wait.until(lambda d: d.find_element(By.CSS_SELECTOR, selector))

    def save_result(self):
        self.driver.find_element(By.ID, "save").click()
        box = self.driver.find_element(By.ID, "namebox")
        self.assertTrue(box.is_displayed(), "the page asks for the reviewer's name")
        self.driver.find_element(By.ID, "reviewerName").send_keys(REVIEWER)
        self.driver.find_element(By.ID, "nameOk").click()
        deadline = time.time() + WAIT_SECONDS
        while time.time() < deadline:
            saved = glob.glob(os.path.join(self.downloads, "*.json"))
            if saved:
                with open(saved[0], encoding="utf-8") as f:
                    return json.load(f)
            time.sleep(0.2)
        self.fail("no result file was downloaded")

    def test_markup_in_a_text_shows_as_text_and_the_search_filters(self):
        texts = texts_of(self.folder)
        name, (marked, searched) = pick_entries(texts, 2)
        set_text(self.folder, name, marked, MARKUP)
        self.open_page()
        total = len(self.rows())
        self.assertEqual(self.driver.find_elements(By.TAG_NAME, "b"), [])
        self.search("</script>")
        row = self.row_of(name, marked)
        self.assertEqual(row.find_element(By.CSS_SELECTOR, ".translation .body").text, MARKUP)
        self.assertEqual(len(self.rows()), 1)
        self.assertEqual(self.driver.find_elements(By.TAG_NAME, "b"), [])

        word = texts[name][searched - 1].split()[-1].strip(",.")
        self.search(word.upper())
        self.row_of(name, searched)
        shown = self.rows()
        self.assertLess(len(shown), total)
        for r in shown:
            both = (r.find_element(By.CSS_SELECTOR, ".original .body").text + "\n" +
                    r.find_element(By.CSS_SELECTOR, ".translation .body").text)
            self.assertIn(word.lower(), both.lower())

    def test_the_page_hashes_texts_as_the_import_does(self):
        """The page's own SHA-256 over UTF-16LE units, against Python's, for texts
        around the hash's block ends, outside the BMP and with a lone surrogate."""
        self.open_page()
        cases = ["", "a", "勇者は薬草を手に入れた。", "\U0001F600\r\n\t</script>", "x" * 27,
                 "x" * 28, "y" * 31, "z" * 32, "長い" * 300, "\ud800 lone", "end \udfff"]
        for text in cases:
            units = list(text.encode("utf-16-le", "surrogatepass"))
            units = [units[i] | units[i + 1] << 8 for i in range(0, len(units), 2)]
            got = self.driver.execute_script(
                "return window.reviewTextHash(String.fromCharCode.apply(null, arguments[0]));",
                units)
            want = hashlib.sha256(text.encode("utf-16-le", "surrogatepass")).hexdigest()
            self.assertEqual(got, want, repr(text[:20]))

    def test_three_verdicts_go_in_and_a_text_changed_since_is_left(self):
        texts = texts_of(self.folder)
        name, (ok, commented, proposed, changed) = pick_entries(texts, 4)
        self.open_page()
        Select(self.driver.find_element(By.ID, "fileFilter")).select_by_visible_text(name)
        self.wait.until(lambda d: all(r.get_attribute("data-file") == name for r in self.rows()))

        self.search(texts[name][ok - 1])
        self.row_of(name, ok).find_element(By.CLASS_NAME, "verdict-ok").click()
        self.search(texts[name][commented - 1])
        row = self.row_of(name, commented)
        row.find_element(By.CLASS_NAME, "verdict-text").send_keys(COMMENT)
        row.find_element(By.CLASS_NAME, "verdict-comment").click()
        self.search(texts[name][proposed - 1])
        row = self.row_of(name, proposed)
        row.find_element(By.CLASS_NAME, "verdict-text").send_keys(PROPOSAL)
        row.find_element(By.CLASS_NAME, "verdict-propose").click()
        self.search(texts[name][changed - 1])
        self.row_of(name, changed).find_element(By.CLASS_NAME, "verdict-ok").click()

        # The verdicts live in the browser's storage: a reload keeps them.
        self.driver.refresh()
        self.search(texts[name][commented - 1])
        row = self.row_of(name, commented)
        self.assertIn("comment", row.get_attribute("class"))
        self.assertEqual(row.find_element(By.CLASS_NAME, "verdict-text").get_attribute("value"),
                         COMMENT)
        self.search("")
        Select(self.driver.find_element(By.ID, "fileFilter")).select_by_visible_text(name)
        self.row_of(name, ok)
        self.driver.save_screenshot(SCREENSHOT)

        result = self.save_result()
        self.assertEqual(result["version"], 1)
        self.assertEqual(result["reviewer"], REVIEWER)
        by_no = {e["no"]: e for e in result["entries"]}
        self.assertEqual(sorted(by_no), sorted([ok, commented, proposed, changed]))
        for no, entry in by_no.items():
            self.assertEqual(entry["file"], name)
            # The originals are the untouched texts: each hash is over UTF-16LE.
            self.assertEqual(entry["original-sha256"], text_hash(texts[name][no - 1]))
            self.assertEqual(entry["current-sha256"], text_hash(texts[name][no - 1]))
        self.assertEqual((by_no[ok]["verdict"], by_no[commented]["verdict"],
                          by_no[proposed]["verdict"]), ("ok", "comment", "propose"))
        self.assertEqual(by_no[commented]["comment"], COMMENT)
        self.assertEqual(by_no[proposed]["text"], PROPOSAL)

        set_text(self.folder, name, changed, "Changed meanwhile")
        before = texts_of(self.folder)
        path = os.path.join(self.root, "result.json")
        with open(path, "w", encoding="utf-8") as f:
            json.dump(result, f, ensure_ascii=False)
        run = lwtext("review-import", "--yes", self.folder, path)
        self.assertEqual(json.loads(run.stdout), {
            "approved": 1, "commented": 1, "proposed": 1,
            "stale": [{"file": name, "no": changed}]})
        self.assertIn("書き出し後に変更されたため取り込みませんでした", run.stderr)

        after = texts_of(self.folder)
        before[name][proposed - 1] = PROPOSAL
        self.assertEqual(after, before)
        with open(os.path.join(self.folder, name + ".state"), encoding="utf-8") as f:
            records = {e["no"]: e for e in json.load(f)["entries"]}
        self.assertEqual(sorted(records), sorted([ok, commented, proposed]))
        self.assertEqual(records[ok]["state"], "translated")
        self.assertEqual(records[commented]["state"], "review")
        self.assertIn(REVIEWER, records[commented]["note"])
        self.assertIn(COMMENT, records[commented]["note"])
        self.assertEqual(records[proposed]["state"], "review")
        self.assertIn(texts[name][proposed - 1], records[proposed]["note"])


def main():
    global LWTEXT, LWDEMO, TARNBOX, SCREENSHOT
    if len(sys.argv) != 5:
        print(__doc__)
        return 2
    LWTEXT, LWDEMO, TARNBOX, SCREENSHOT = sys.argv[1:]
    missing = [p for p in (CHROMIUM, CHROMEDRIVER) if not os.access(p, os.X_OK)]
    if webdriver is None:
        missing.append("python3-selenium")
    if missing:
        print("review page test skipped: missing " + ", ".join(missing))
        return SKIPPED
    suite = unittest.defaultTestLoader.loadTestsFromTestCase(ReviewPageTest)
    return 0 if unittest.TextTestRunner(verbosity=2).run(suite).wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
