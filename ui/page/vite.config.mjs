// Builds the document, the bridge bundle and the stylesheet with its fonts into one folder that
// the asset packer compiles into the app. CMake passes the folders through the environment.
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';

const publicDir = process.env.QUILLMERE_PAGE_PUBLIC_DIR;
// The build writes the bridge's copy of the page contract there (ui/PageContract.h).
const generatedDir = process.env.QUILLMERE_GENERATED_DIR;
if (!generatedDir) throw new Error('QUILLMERE_GENERATED_DIR is not set: build the page through CMake');

export default defineConfig({
  root: fileURLToPath(new URL('.', import.meta.url)),
  base: '/',
  publicDir: publicDir || false,
  logLevel: 'warn',
  clearScreen: false,
  resolve: { alias: { generated: generatedDir } },
  build: {
    outDir: process.env.QUILLMERE_PAGE_OUT_DIR || fileURLToPath(new URL('../../build/page', import.meta.url)),
    emptyOutDir: true,
    // Every font and image stays a file of its own under a hashed name.
    assetsInlineLimit: 0,
    modulePreload: { polyfill: false },
    reportCompressedSize: false,
    rollupOptions: {
      output: {
        entryFileNames: 'assets/[name]-[hash].js',
        chunkFileNames: 'assets/[name]-[hash].js',
        assetFileNames: 'assets/[name]-[hash][extname]',
      },
    },
  },
});
