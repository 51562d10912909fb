import Locale from '../../locales';

export const SHARE_ERROR_TEXT = Locale.Export.Artifacts.Error;
export const IMAGE_MODAL_TITLE = Locale.Export.Image.Modal;
