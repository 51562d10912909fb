import Locale from '../../locales';

// Texts the text table does not carry yet; kept in one place until it does.
const exportTexts = Locale.Export as typeof Locale.Export & {
  Artifacts: { Error?: string };
  Image: { Modal?: string };
};

export const SHARE_ERROR_TEXT = exportTexts.Artifacts.Error ?? 'Share Error';
export const IMAGE_MODAL_TITLE =
  exportTexts.Image.Modal ?? 'Long press or right click to save image';
