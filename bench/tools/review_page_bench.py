#!/usr/bin/python3
"""Opens a review page in headless Chromium and prints how long until the first
rows show and how long a search takes to answer (goal: under 2 s each).

usage: review_page_bench.py PAGE.html
Skips, saying so, when Chromium, its driver or Selenium is missing.
"""
import os
import sys
import tempfile
import time

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    try:
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
        from selenium.webdriver.common.by import By
        from selenium.webdriver.support.ui import WebDriverWait
    except ImportError:
        print("browser part skipped: python3-selenium not installed")
        return 0
    missing = [p for p in (CHROMIUM, CHROMEDRIVER) if not os.access(p, os.X_OK)]
    if missing:
        print("browser part skipped: missing " + ", ".join(missing))
        return 0
    with tempfile.TemporaryDirectory() as profile:
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for arg in ("--headless=new", "--disable-gpu", "--window-size=1280,900",
                    "--user-data-dir=" + profile):
            options.add_argument(arg)
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        driver = webdriver.Chrome(service=Service(executable_path=CHROMEDRIVER), options=options)
        try:
            start = time.perf_counter()
            driver.get("file://" + os.path.abspath(sys.argv[1]))
            WebDriverWait(driver, 60).until(
                lambda d: d.find_elements(By.CSS_SELECTOR, "#spacer .row"))
            shown = time.perf_counter() - start
            total = driver.find_element(By.ID, "count").text
            phases = driver.execute_script(
                "var n = performance.getEntriesByType('navigation')[0];"
                "var m = performance.getEntriesByName('review-shown')[0];"
                "return [n.responseEnd, n.domInteractive, m ? m.startTime : -1];")
            start = time.perf_counter()
            answer = driver.execute_script(
                "var box = document.getElementById('search'); var t = performance.now();"
                "box.value = '9999 の王'; box.dispatchEvent(new Event('input'));"
                "document.body.offsetHeight; return performance.now() - t;")
            WebDriverWait(driver, 60).until(
                lambda d: d.find_element(By.ID, "count").text != total)
            round_trip = time.perf_counter() - start
            print("in Chromium: page read %.3f s, parsed %.3f s, first rows shown %.3f s after the "
                  "page was asked for" % tuple(p / 1000.0 for p in phases))
            print("in Chromium: first rows shown %.3f s after opening (%s); a search answered in "
                  "%.3f s in the page, %.3f s with the driver's round trip (%s) (goal < 2 s each)"
                  % (shown, total, answer / 1000.0, round_trip,
                     driver.find_element(By.ID, "count").text))
        finally:
            driver.quit()
    return 0


if __name__ == "__main__":
    sys.exit(main())
