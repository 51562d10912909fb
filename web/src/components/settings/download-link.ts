import { useEffect, useState } from 'react';
import { hostRequestJson } from '../../client/host-request-json';
import { hostConfig, isDesktopApp } from '../../host';

/** The document naming the newest installer of each processor kind ({x64, arm64}). */
export function downloadLinksUrl(): string {
  return hostConfig().serviceOrigin + '/update/download-links.json';
}

export function defaultInstallerUrl(arm: boolean): string {
  return `${hostConfig().serviceOrigin}/download/KivoAPI-Chat-${arm ? 'arm64' : 'x64'}.exe`;
}

/** The download section of the project's web page, for the page outside the program. */
export function projectUpdatePageUrl(): string {
  return hostConfig().serviceOrigin + '/download#update';
}

/** True when any of the descriptions names an ARM 64-bit processor. */
export function isArmProcessor(descriptions: readonly (string | undefined)[]): boolean {
  return descriptions.some((text) => /arm64|aarch64/i.test(text ?? ''));
}

function runsOnArm(): boolean {
  const nav = typeof navigator === 'undefined' ? undefined : navigator;
  return isArmProcessor([nav?.userAgent, nav?.platform, hostConfig().arch]);
}

/** The installer to offer: the server's link for this processor, else the built-in default. */
export async function fetchDownloadLink(): Promise<string> {
  if (!isDesktopApp()) return projectUpdatePageUrl();
  const arm = runsOnArm();
  try {
    const links = (await hostRequestJson(downloadLinksUrl(), {
      headers: { Accept: 'application/json' },
    })) as Record<string, unknown> | null;
    const link = links?.[arm ? 'arm64' : 'x64'];
    if (typeof link === 'string' && link.trim() !== '') return link.trim();
    console.warn('[Update] không đọc được link tải từ server:', links);
  } catch (error) {
    console.warn('[Update] không đọc được link tải từ server:', error);
  }
  return defaultInstallerUrl(arm);
}

/** The download link, read once when the screen opens; the default until the answer comes. */
export function useDownloadLink(): string {
  const [link, setLink] = useState(() =>
    isDesktopApp() ? defaultInstallerUrl(runsOnArm()) : projectUpdatePageUrl(),
  );
  useEffect(() => {
    let live = true;
    void fetchDownloadLink().then((found) => live && setLink(found));
    return () => {
      live = false;
    };
  }, []);
  return link;
}
