import { useState } from 'react';
import Locale from '../../locales';
import { EyeIcon } from '../ui/icons';
import uiStyles from '../ui/ui.module.css';
import styles from './settings.module.css';

interface RangeProps {
  value: number;
  min: number;
  max: number;
  step: number;
  /** The text beside the slider; the value itself by default. */
  label?: string;
  ariaLabel: string;
  onChange(value: number): void;
}

export function RangeInput({ value, min, max, step, label, ariaLabel, onChange }: RangeProps) {
  return (
    <span className={styles.range}>
      <input
        type="range"
        min={min}
        max={max}
        step={step}
        value={value}
        aria-label={ariaLabel}
        onChange={(e) => onChange(e.currentTarget.valueAsNumber)}
      />
      <span className={styles.rangeValue}>{label ?? String(value)}</span>
    </span>
  );
}

interface CheckboxProps {
  checked: boolean;
  ariaLabel: string;
  onChange(checked: boolean): void;
}

export function Checkbox({ checked, ariaLabel, onChange }: CheckboxProps) {
  return (
    <input
      type="checkbox"
      checked={checked}
      aria-label={ariaLabel}
      onChange={(e) => onChange(e.currentTarget.checked)}
    />
  );
}

interface SelectProps<T extends string> {
  value: T;
  options: readonly (T | { value: T; label: string })[];
  ariaLabel: string;
  disabled?: boolean;
  onChange(value: T): void;
}

export function Select<T extends string>(props: SelectProps<T>) {
  const { value, options, ariaLabel, disabled, onChange } = props;
  return (
    <select
      value={value}
      aria-label={ariaLabel}
      disabled={disabled}
      onChange={(e) => onChange(e.currentTarget.value as T)}
    >
      {options.map((option) => {
        const { value: v, label } =
          typeof option === 'string' ? { value: option, label: option } : option;
        return (
          <option key={v} value={v}>
            {label}
          </option>
        );
      })}
    </select>
  );
}

interface SecretProps {
  value: string;
  placeholder?: string;
  ariaLabel: string;
  onChange(value: string): void;
}

/** A password field with a show/hide switch. */
export function SecretInput({ value, placeholder, ariaLabel, onChange }: SecretProps) {
  const [visible, setVisible] = useState(false);
  const toggle = visible
    ? Locale.Settings.Sync.Config.HideSecret
    : Locale.Settings.Sync.Config.ShowSecret;
  return (
    <span className={styles.secret}>
      <input
        type={visible ? 'text' : 'password'}
        value={value}
        placeholder={placeholder}
        aria-label={ariaLabel}
        autoComplete="off"
        onChange={(e) => onChange(e.currentTarget.value)}
      />
      <button
        type="button"
        className={uiStyles.iconButton}
        title={toggle}
        aria-label={toggle}
        onClick={() => setVisible((v) => !v)}
      >
        <EyeIcon open={visible} />
      </button>
    </span>
  );
}
