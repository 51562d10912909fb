import Locale from '../../locales';
import { useZoom, zoomIn, zoomOut, zoomReset } from '../frame/zoom';
import { ListRow } from './ListRow';
import styles from './settings.module.css';

// A little slack, so that a level a rounding error away from a bound counts as at the bound.
const CAN_ZOOM_OUT_ABOVE = 0.501;
const CAN_ZOOM_IN_BELOW = 2.499;

export function ZoomRow() {
  const zoom = useZoom((s) => s.zoom);
  const texts = Locale.Settings.Zoom;
  return (
    <ListRow title={texts.Title} subTitle={texts.SubTitle} testId="settings-zoom">
      <span className={styles.zoom}>
        <button
          aria-label={texts.ZoomOut}
          title={texts.ZoomOut}
          disabled={!(zoom > CAN_ZOOM_OUT_ABOVE)}
          onClick={zoomOut}
        >
          −
        </button>
        <button
          className={styles.zoomLevel}
          aria-label={texts.Reset}
          title={texts.Reset}
          onClick={zoomReset}
        >
          {Math.round(zoom * 100)}%
        </button>
        <button
          aria-label={texts.ZoomIn}
          title={texts.ZoomIn}
          disabled={!(zoom < CAN_ZOOM_IN_BELOW)}
          onClick={zoomIn}
        >
          +
        </button>
      </span>
    </ListRow>
  );
}
