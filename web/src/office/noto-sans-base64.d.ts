// Made at build time from the system's Noto package; see build-plugins/noto-sans-fonts.ts.
declare module 'virtual:noto-sans-base64' {
  /** NotoSans-Regular.subset.ttf in Base64. */
  export const NOTO_SANS_REGULAR: string;
  /** NotoSans-Bold.subset.ttf in Base64. */
  export const NOTO_SANS_BOLD: string;
}
