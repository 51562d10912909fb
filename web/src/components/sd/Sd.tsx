import { useState } from 'react';
import { useNavigate } from 'react-router-dom';
import Locale from '../../locales';
import { useSdStore, type SdTask } from '../../store/sd';
import { ImageViewer } from '../chat/ImageViewer';
import {
  ASPECT_RATIOS,
  CORE_STYLES,
  OUTPUT_FORMATS,
  readSeed,
  SD3_VERSIONS,
  SD_MODELS,
} from './sd-options';
import styles from './Sd.module.css';

function TaskCard({ task, onOpen }: { task: SdTask; onOpen(url: string): void }) {
  const texts = Locale.Sd;
  const status = { wait: 'Wait', running: 'Running', success: 'Success', error: 'Error' } as const;
  return (
    <li className={styles.task} data-testid="sd-task" data-status={task.status}>
      {task.image ? (
        <button className={styles.picture} onClick={() => onOpen(task.image!)}>
          <img src={task.image} alt={task.params.prompt} />
        </button>
      ) : (
        <div className={styles.placeholder}>{texts.Status[status[task.status]]}</div>
      )}
      <div className={styles.taskText}>
        <strong>{task.params.prompt}</strong>
        <span>
          {task.model} · {new Date(task.createdAt).toLocaleString()}
        </span>
        {task.error && <span className={styles.error}>{task.error}</span>}
      </div>
      <button
        className={styles.delete}
        onClick={() => useSdStore.getState().remove(task.id)}
        aria-label={texts.Actions.Delete}
        title={texts.Actions.Delete}
      >
        ×
      </button>
    </li>
  );
}

/** The Stability image page: a prompt and its settings, and the pictures made so far. */
export function Sd() {
  const texts = Locale.SdPanel;
  const navigate = useNavigate();
  const tasks = useSdStore((s) => s.draw);
  const [model, setModel] = useState<string>('sd3');
  const [sd3Model, setSd3Model] = useState<string>('sd3-medium');
  const [prompt, setPrompt] = useState('');
  const [negative, setNegative] = useState('');
  const [ratio, setRatio] = useState('1:1');
  const [style, setStyle] = useState('3d-model');
  const [seed, setSeed] = useState('0');
  const [format, setFormat] = useState('png');
  const [open, setOpen] = useState<string>();
  const allowsNegative = !(model === 'sd3' && sd3Model === 'sd3-large-turbo');

  const submit = () => {
    if (!prompt.trim()) return;
    void useSdStore.getState().submit({
      model,
      sd3Model,
      prompt: prompt.trim(),
      negative_prompt: allowsNegative ? negative.trim() : undefined,
      aspect_ratio: ratio,
      style_preset: style,
      seed: readSeed(seed),
      output_format: format,
    });
  };

  const select = (
    label: string,
    value: string,
    set: (v: string) => void,
    list: readonly string[],
  ) => (
    <label className={styles.field}>
      <span>{label}</span>
      <select value={value} onChange={(e) => set(e.currentTarget.value)}>
        {list.map((item) => (
          <option key={item} value={item}>
            {item}
          </option>
        ))}
      </select>
    </label>
  );

  return (
    <div className={styles.page} data-testid="sd-page">
      <form
        className={styles.panel}
        onSubmit={(e) => {
          e.preventDefault();
          submit();
        }}
      >
        <header className={styles.header}>
          <h1>Stability</h1>
          <button type="button" onClick={() => navigate('/')}>
            {Locale.Sd.Actions.ReturnHome}
          </button>
        </header>
        <label className={styles.field}>
          <span>{texts.AIModel}</span>
          <select value={model} onChange={(e) => setModel(e.currentTarget.value)}>
            {SD_MODELS.map((m) => (
              <option key={m.value} value={m.value}>
                {m.name}
              </option>
            ))}
          </select>
        </label>
        {model === 'sd3' && select(texts.ModelVersion, sd3Model, setSd3Model, SD3_VERSIONS)}
        <label className={styles.field}>
          <span>{texts.Prompt}</span>
          <textarea
            required
            rows={4}
            value={prompt}
            onChange={(e) => setPrompt(e.currentTarget.value)}
          />
        </label>
        {allowsNegative && (
          <label className={styles.field}>
            <span>{texts.NegativePrompt}</span>
            <textarea
              rows={2}
              value={negative}
              onChange={(e) => setNegative(e.currentTarget.value)}
            />
          </label>
        )}
        {select(texts.AspectRatio, ratio, setRatio, ASPECT_RATIOS)}
        {model === 'core' && (
          <label className={styles.field}>
            <span>{texts.ImageStyle}</span>
            <select value={style} onChange={(e) => setStyle(e.currentTarget.value)}>
              {CORE_STYLES.map((item) => (
                <option key={item.value} value={item.value}>
                  {texts.Styles[item.name]}
                </option>
              ))}
            </select>
          </label>
        )}
        <label className={styles.field}>
          <span>
            {texts.Seed} ({texts.SeedHint})
          </span>
          <input
            inputMode="numeric"
            value={seed}
            onChange={(e) => setSeed(e.currentTarget.value)}
          />
        </label>
        {select(texts.OutFormat, format, setFormat, OUTPUT_FORMATS)}
        <button className={styles.submit} type="submit" disabled={!prompt.trim()}>
          {texts.Submit}
        </button>
      </form>
      <section className={styles.results}>
        {tasks.length === 0 ? (
          <p className={styles.empty}>{Locale.Sd.EmptyRecord}</p>
        ) : (
          <ul className={styles.tasks}>
            {tasks.map((task) => (
              <TaskCard key={task.id} task={task} onOpen={setOpen} />
            ))}
          </ul>
        )}
      </section>
      {open && <ImageViewer url={open} onClose={() => setOpen(undefined)} />}
    </div>
  );
}
